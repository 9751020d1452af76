# Installation and the Debian package.
#
#   cmake --install build --prefix DIR   programs in DIR/bin, manual pages
#                                        (compressed) in DIR/share/man/man1,
#                                        the changelog, the copyright and the
#                                        examples in DIR/share/doc/sftools
#   (cd build && cpack -G DEB)           the same as a Debian package under /usr
#
# Only the programs that this tree builds are installed, each with its page.
include(GNUInstallDirs)
# A Windows build makes a zip of its own instead (cmake/windows-package.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)
  return()
endif()

# Compressed as Debian installs them: gzip -9n, so the bytes do not
# depend on the time of the build.
set(SUITE_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(SUITE_COMPRESSED_FILES "")
function(suite_compress source name)
  set(copy ${SUITE_PACKAGING_DIR}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SUITE_PACKAGING_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${source} VERBATIM)
  set(SUITE_COMPRESSED_FILES ${SUITE_COMPRESSED_FILES} ${copy}.gz PARENT_SCOPE)
endfunction()

set(SUITE_PROGRAMS vorbex quimal dresko hyphen delchk)
set(SUITE_INSTALLED_PROGRAMS "")
foreach(program IN LISTS SUITE_PROGRAMS)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    suite_compress(${CMAKE_SOURCE_DIR}/man/${program}.1 ${program}.1)
    install(FILES ${SUITE_PACKAGING_DIR}/${program}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    list(APPEND SUITE_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()

# The package's maintainer, named at configure time: -DSUITE_MAINTAINER=
# "Name <address>", else Debian's DEBFULLNAME and DEBEMAIL, else the
# source tree's git identity.
set(SUITE_MAINTAINER "" CACHE STRING "Name <address> of the Debian package's maintainer")
if(NOT SUITE_MAINTAINER AND DEFINED ENV{DEBEMAIL})
  set(SUITE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
if(NOT SUITE_MAINTAINER)
  find_program(SUITE_GIT git)
  if(SUITE_GIT)
    execute_process(COMMAND ${SUITE_GIT} -C ${CMAKE_SOURCE_DIR} config user.name
                    OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${SUITE_GIT} -C ${CMAKE_SOURCE_DIR} config user.email
                    OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(git_name AND git_email)
      set(SUITE_MAINTAINER "${git_name} <${git_email}>")
    endif()
  endif()
endif()
if(NOT SUITE_MAINTAINER)
  message(WARNING "No maintainer for the Debian package: configure with "
                  "-DSUITE_MAINTAINER=\"Name <address>\" or set DEBFULLNAME and DEBEMAIL.")
  set(SUITE_MAINTAINER "maintainer not named at configure time <unnamed@invalid>")
endif()

# The changelog and the copyright, as a Debian package carries them.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${SUITE_PACKAGING_DIR}/changelog.in @ONLY)
suite_compress(${SUITE_PACKAGING_DIR}/changelog.in changelog)
install(FILES ${SUITE_PACKAGING_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(packaging_files ALL DEPENDS ${SUITE_COMPRESSED_FILES})
# The package check of the CI reads which programs this build installs.
string(REPLACE ";" "\n" installed_list "${SUITE_INSTALLED_PROGRAMS}")
file(WRITE ${CMAKE_BINARY_DIR}/installed-programs.txt "${installed_list}\n")

set(SUITE_EXAMPLES_DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
if(EXISTS ${CMAKE_SOURCE_DIR}/examples)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${SUITE_EXAMPLES_DESTINATION})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/cmake/examples-readme.txt
        DESTINATION ${SUITE_EXAMPLES_DESTINATION} RENAME README)

# The manual pages must render without a warning; the installed programs
# must run from a file of answers.
add_test(NAME man_pages
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/install/man_test.py
          ${CMAKE_SOURCE_DIR}/man)
set_tests_properties(man_pages PROPERTIES SKIP_RETURN_CODE 77)
# The README and the reference in docs/: every link leads to a file, and
# the README stays short.
add_test(NAME docs
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/docs/docs_check.py ${CMAKE_SOURCE_DIR})
add_test(NAME install
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/install/install_test.py
          --cmake ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --source ${CMAKE_SOURCE_DIR}
          --programs "${SUITE_INSTALLED_PROGRAMS}")

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sftools)
set(CPACK_PACKAGE_VENDOR "sftools")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SUITE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checking tools for standard format texts")
set(CPACK_PACKAGE_DESCRIPTION
"Five console programs for linguists who keep texts and dictionaries as
standard format files: vorbex and quimal correct spelling interactively
(by syllable structure, or by word lists alone), dresko lists words that
cannot be divided into syllables, hyphen applies a table of string changes
to every word, and delchk checks that delimiters pair and nest.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(SUITE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SUITE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
