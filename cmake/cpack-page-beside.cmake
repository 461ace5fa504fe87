# Run by cpack once it has written the packages: the page as one file
# beside them too, a release artefact of its own that a teacher can mail or
# put on a stick and a reader opens with a double-click.
if(EXISTS "${CPACK_SLOPES_PAGE}")
  file(COPY "${CPACK_SLOPES_PAGE}" DESTINATION "${CPACK_PACKAGE_DIRECTORY}")
  message(STATUS "The page as one file beside the packages: ${CPACK_PACKAGE_DIRECTORY}/slopes.html")
endif()
