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
