# The release for Windows users:  (cd build-windows && cpack -G ZIP)  gives
# sftools-VERSION-win64.zip, one folder holding
#   delchk.exe dresko.exe hyphen.exe quimal.exe vorbex.exe
#   README-windows.txt   how to run a program in a console window, and how
#                        to drive one from a file of answers
#   manual\NAME.txt      each program's manual page as plain text
#   examples\            the example files, with their README.txt
#   licenses\            the licences of the code linked into the programs
#                        beside their own: utf8proc, and mingw-w64's runtime
#                        and thread library
# The texts meant for reading get CR LF line ends; the examples are input
# for the programs and stay byte for byte as they are.
set(SUITE_PROGRAMS vorbex quimal dresko hyphen delchk)
set(windows_text_dir ${CMAKE_BINARY_DIR}/windows-text)
set(crlf_script ${CMAKE_CURRENT_LIST_DIR}/crlf-text.cmake)

find_program(SUITE_GROFF groff)
if(NOT SUITE_GROFF)
  message(WARNING "groff is missing: the zip will have no manual pages (Debian package groff-base)")
endif()

set(windows_texts "")
foreach(program IN LISTS SUITE_PROGRAMS)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION .)
  if(SUITE_GROFF)
    set(page ${windows_text_dir}/manual/${program}.txt)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DGROFF=${SUITE_GROFF} -DIN=${CMAKE_SOURCE_DIR}/man/${program}.1
              -DOUT=${page} -P ${crlf_script}
      DEPENDS ${CMAKE_SOURCE_DIR}/man/${program}.1 ${crlf_script}
      COMMENT "Manual page of ${program} as plain text")
    list(APPEND windows_texts ${page})
    install(FILES ${page} DESTINATION manual)
  endif()
endforeach()

foreach(text README-windows.txt examples/README.txt)
  list(APPEND windows_texts ${windows_text_dir}/${text})
endforeach()
add_custom_command(OUTPUT ${windows_text_dir}/README-windows.txt
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/cmake/README-windows.txt
          -DOUT=${windows_text_dir}/README-windows.txt -P ${crlf_script}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/README-windows.txt ${crlf_script})
add_custom_command(OUTPUT ${windows_text_dir}/examples/README.txt
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/cmake/examples-readme-windows.txt
          -DOUT=${windows_text_dir}/examples/README.txt -P ${crlf_script}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/examples-readme-windows.txt ${crlf_script})
set(licence_texts
    utf8proc ${SUITE_UTF8PROC_SOURCE}/LICENSE.md
    mingw-w64 /usr/share/doc/mingw-w64-common/copyright)
while(licence_texts)
  list(POP_FRONT licence_texts licence_name licence_source)
  set(licence ${windows_text_dir}/licenses/${licence_name}.txt)
  add_custom_command(OUTPUT ${licence}
    COMMAND ${CMAKE_COMMAND} -DIN=${licence_source} -DOUT=${licence} -P ${crlf_script}
    DEPENDS ${licence_source} ${crlf_script})
  list(APPEND windows_texts ${licence})
  install(FILES ${licence} DESTINATION licenses)
endwhile()
add_custom_target(windows_texts ALL DEPENDS ${windows_texts})
install(FILES ${windows_text_dir}/README-windows.txt DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION examples)
install(FILES ${windows_text_dir}/examples/README.txt DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME sftools)
set(CPACK_PACKAGE_VENDOR "sftools")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME sftools-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The zip's file list, and the programs run from it under wine.
add_test(NAME windows_zip
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/install/windows_zip_check.py
          --build ${CMAKE_BINARY_DIR} --source ${CMAKE_SOURCE_DIR} --cpack ${CMAKE_CPACK_COMMAND}
          --wine "${CMAKE_CROSSCOMPILING_EMULATOR}")
