# What a user installs or downloads. `cmake --install` puts the programs in
# bin/, their manual pages in share/man/man1 (not on Windows), and in
# share/doc/slopes the user's README (not the developer's one, whose
# figures stay in the source tree), the copyright and the changelog. cpack
# packs them: a .zip on Windows; elsewhere a .tar.gz, and on Linux a .deb
# that puts the programs in /usr/bin. An archive has its README at its top,
# written for a folder unpacked from it; the .deb's, in /usr/share/doc,
# for programs in /usr/bin.
include(GNUInstallDirs)

set(SLOPES_MAINTAINER "slopes maintainers <maintainers@slopes.example>" CACHE STRING
  "Who answers for the packages: the .deb's Maintainer field and the changelog's signature")

# The user's README, once for each place it is read from.
function(user_readme output where run manuals)
  set(USER_README_WHERE "${where}")
  set(USER_README_RUN "${run}")
  set(USER_README_MANUALS "${manuals}")
  configure_file(${PROJECT_SOURCE_DIR}/docs/user-readme.txt.in ${output} @ONLY)
endfunction()
list(GET SLOPES_PROGRAMS 0 first_program)
if(WIN32)
  set(program_example "bin\\${first_program}.exe")
  set(manual_note "")
else()
  set(program_example "bin/${first_program}")
  set(manual_note "The manual pages are in share/man/man1: man -l share/man/man1/${first_program}.1.gz.")
endif()
user_readme(${CMAKE_BINARY_DIR}/packaging/README-archive.txt
  "in the folder bin of this archive" "${program_example}" "${manual_note}")
user_readme(${CMAKE_BINARY_DIR}/packaging/README-deb.txt
  "installed in /usr/bin, on PATH" "${first_program}" "Each program has its manual page: man ${first_program}.")
user_readme(${CMAKE_BINARY_DIR}/packaging/README-installed.txt
  "in the folder bin of the installation (${CMAKE_INSTALL_FULL_BINDIR} unless another was given)"
  "${first_program}" "Each program has its manual page in share/man/man1 there: man ${first_program}.")
install(FILES ${CMAKE_BINARY_DIR}/packaging/README-installed.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}
  RENAME README.txt COMPONENT readme_installed)
install(FILES ${CMAKE_BINARY_DIR}/packaging/README-deb.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}
  RENAME README.txt COMPONENT readme_deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/packaging/README-archive.txt DESTINATION . RENAME README.txt
  COMPONENT readme_archive EXCLUDE_FROM_ALL)
install(FILES docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT notices)

# Manual pages and the changelog go compressed, as Debian keeps them
# (gzip -9n: no name or time inside, the same bytes from every build).
find_program(GZIP gzip)
if(GZIP AND NOT WIN32)
  set(compressed "")
  function(compress source output)
    add_custom_command(OUTPUT ${output} COMMAND ${GZIP} -9nc ${source} > ${output}
      DEPENDS ${source} VERBATIM)
  endfunction()
  foreach(program IN LISTS SLOPES_PROGRAMS)
    set(page ${PROJECT_SOURCE_DIR}/${program}/${program}.1.in)
    if(EXISTS ${page})
      # SEE ALSO: every other program of the list.
      set(SLOPES_SEE_ALSO "")
      foreach(other IN LISTS SLOPES_PROGRAMS)
        if(NOT other STREQUAL program)
          string(APPEND SLOPES_SEE_ALSO ".BR ${other} (1)\n")
        endif()
      endforeach()
      string(REGEX REPLACE "\n$" "" SLOPES_SEE_ALSO "${SLOPES_SEE_ALSO}")
      string(REPLACE "\n" ",\n" SLOPES_SEE_ALSO "${SLOPES_SEE_ALSO}")
      configure_file(${page} ${CMAKE_BINARY_DIR}/packaging/${program}.1 @ONLY)
      compress(${CMAKE_BINARY_DIR}/packaging/${program}.1 ${CMAKE_BINARY_DIR}/packaging/${program}.1.gz)
      list(APPEND compressed ${CMAKE_BINARY_DIR}/packaging/${program}.1.gz)
      install(FILES ${CMAKE_BINARY_DIR}/packaging/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT manuals)
    endif()
  endforeach()
  configure_file(docs/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  compress(${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  add_custom_target(compressed_documents ALL DEPENDS ${compressed} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT notices)
endif()

# The release programs are static on purpose (see docs/speed.md):
# Debian's checker is told so, with the reason, where it reads such notes.
# Only the .deb carries it.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  install(FILES docs/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME slopes
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# The page as one file, made by scripts/build-web in a build of its own
# (WebAssembly): packed in share/slopes, and put beside the packages, where
# it has been made by the time cpack runs, and said so where it has not.
set(SLOPES_PAGE "${PROJECT_SOURCE_DIR}/build/web/slopes.html" CACHE FILEPATH
  "The page as one file, packed where it exists (bash scripts/build-web makes it)")
if(NOT EXISTS "${SLOPES_PAGE}")
  message(STATUS "No page to pack yet: ${SLOPES_PAGE} is not built (bash scripts/build-web before cpack)")
endif()
install(CODE "if(NOT EXISTS \"${SLOPES_PAGE}\")
  message(STATUS \"No page to pack: ${SLOPES_PAGE} is not built (bash scripts/build-web)\")
endif()" COMPONENT page)
install(FILES ${SLOPES_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/slopes COMPONENT page OPTIONAL)
set(CPACK_SLOPES_PAGE "${SLOPES_PAGE}")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-page-beside.cmake)

# Packages hold no time of their own, so that the same tree packs to the
# same bytes: every file in them is dated when the changelog's last entry
# was signed, as Debian's builds date theirs (SOURCE_DATE_EPOCH, which a
# packer may also set itself), and the compressed pages above keep no time.
file(STRINGS docs/changelog signatures REGEX "^ -- .*  [A-Z][a-z][a-z], ")
if(signatures)
  list(GET signatures 0 signed)
  string(REGEX REPLACE "^ -- .*  ([A-Z][a-z][a-z], )" "\\1" signed "${signed}")
  execute_process(COMMAND date -u -d "${signed}" +%s OUTPUT_VARIABLE CPACK_SLOPES_SOURCE_DATE_EPOCH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE date_status)
  if(NOT date_status EQUAL 0)
    set(CPACK_SLOPES_SOURCE_DATE_EPOCH "")
  endif()
endif()

set(CPACK_PACKAGE_NAME slopes)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fixed-step ODE integrators whose tables are exact to the last digit")
set(CPACK_PACKAGE_CONTACT "${SLOPES_MAINTAINER}")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR TGZ DEB)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Wrapped as Debian shows it: each line of the long description starts with
# a blank, which CPack adds.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Console programs that integrate a two-dimensional ODE system with a fixed
step, each with its own one-step method (explicit Euler, modified Euler,
classical Runge-Kutta), print a table on standard output and write every
state to 1.txt in the working directory. Every printed digit follows from
IEEE double arithmetic in a fixed order: the same bytes on every machine.")
# The release programs are static: they depend on no other package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_SOURCE_GENERATOR "")
# Each kind of package takes its own components (cmake/cpack-components.cmake).
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-components.cmake)
include(CPack)
