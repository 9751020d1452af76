# The Windows build's tests, run under wine on this machine
# (scripts/windows-check starts wine and runs them).

# Every unit test that needs nothing of POSIX: the sources of the unit
# tests less those that include a POSIX header, themselves or through the
# project's own headers (the test helpers that start processes or make
# pseudo-terminals).
set(posix_header_pattern
    "#include <(unistd|termios|poll|pty|fcntl|signal|spawn|dirent|sys/[a-z_]+)\\.h>")
function(needs_posix file result)
  set(${result} FALSE PARENT_SCOPE)
  if(file IN_LIST checked_for_posix)
    return()
  endif()
  list(APPEND checked_for_posix ${file})
  set(checked_for_posix ${checked_for_posix} PARENT_SCOPE)
  # A source that gains or loses a POSIX include is sorted again.
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  if(text MATCHES "${posix_header_pattern}")
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" header "${include}")
    if(EXISTS ${CMAKE_SOURCE_DIR}/${header})
      needs_posix(${CMAKE_SOURCE_DIR}/${header} header_needs)
      set(checked_for_posix ${checked_for_posix} PARENT_SCOPE)
      if(header_needs)
        set(${result} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

get_target_property(all_test_sources suite_tests SOURCES)
set(windows_test_sources "")
foreach(source IN LISTS all_test_sources)
  set(checked_for_posix "")
  needs_posix(${source} source_needs)
  if(NOT source_needs)
    list(APPEND windows_test_sources ${source})
  endif()
endforeach()
# What only the Windows platform file does.
list(APPEND windows_test_sources ${CMAKE_SOURCE_DIR}/platform/platform-win32_test.cc)

add_executable(windows_tests ${windows_test_sources})
get_target_property(test_libraries suite_tests LINK_LIBRARIES)
list(REMOVE_ITEM test_libraries util)
target_link_libraries(windows_tests PRIVATE ${test_libraries})
target_include_directories(windows_tests PRIVATE ${CMAKE_SOURCE_DIR})
get_target_property(test_definitions suite_tests COMPILE_DEFINITIONS)
target_compile_definitions(windows_tests PRIVATE ${test_definitions})
# Left out by name: the tests that write to /dev/full, a device Windows
# lacks (its full disk is met by the golden cases that limit the file size).
add_test(NAME windows_unit
  COMMAND windows_tests --gtest_filter=-Lists.AWriteErrorWarnsAndKeepsWhatWasNotWritten)

# Every golden case, and those of tests/windows (CON, NUL, CR LF), with
# each program run under wine.
add_test(NAME windows_golden
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/golden.py --bin ${CMAKE_BINARY_DIR}/bin
          --wrap "${CMAKE_CROSSCOMPILING_EMULATOR}"
          ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/windows)

# Only the programs and the Windows tests are built by default: the
# benchmarks, the helper programs of the POSIX tests and the like are
# left out (a library is still built for whatever links it).
function(build_only_what_windows_needs dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "EXECUTABLE|LIBRARY"
       AND NOT target MATCHES "^(delchk|dresko|hyphen|quimal|vorbex|windows_tests)$")
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    build_only_what_windows_needs(${folder})
  endforeach()
endfunction()
build_only_what_windows_needs(${CMAKE_SOURCE_DIR})
