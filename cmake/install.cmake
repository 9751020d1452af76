# Installation and the Debian package.
#
#   cmake --install build --prefix DIR   programs in DIR/bin, manual pages in
#                                        DIR/share/man/man1, the examples in
#                                        DIR/share/doc/sftools/examples
#   (cd build && cpack -G DEB)           the same as a Debian package under /usr
#
# Only the programs that this tree builds are installed, each with its page.
include(GNUInstallDirs)

set(SUITE_PROGRAMS vorbex quimal dresko hyphen delchk)
set(SUITE_INSTALLED_PROGRAMS "")
foreach(program IN LISTS SUITE_PROGRAMS)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_SOURCE_DIR}/man/${program}.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    list(APPEND SUITE_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()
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
add_test(NAME install
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/install/install_test.py
          --cmake ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --source ${CMAKE_SOURCE_DIR}
          --programs "${SUITE_INSTALLED_PROGRAMS}")

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sftools)
set(CPACK_PACKAGE_VENDOR "sftools")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "sftools maintainers <sftools@localhost>")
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
