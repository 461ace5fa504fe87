# The date of every file packed, unless the packer gives one
# (cmake/packaging.cmake).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_SLOPES_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_SLOPES_SOURCE_DATE_EPOCH}")
endif()
# Read by cpack for each kind of package: the .deb takes the README written
# for programs in /usr/bin; an archive (.tar.gz, .zip) the one for a folder
# unpacked from it, at its top.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL programs manuals notices readme_deb debian page)
else()
  set(CPACK_COMPONENTS_ALL programs manuals notices readme_archive page)
  # One folder named after the package, as a plain archive has.
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
