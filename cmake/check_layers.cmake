# Fails when a unit includes a header of a higher layer.  The floors, from
# the bottom: platform, common/console, common/text, syllable, correct,
# then the programs, each of which may include its own folder's headers
# but no other program's.  Tests (name_test.cc) may include anything; no
# production unit includes test support.
#
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake

get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
set(floors platform common/console common/text syllable correct)

# The floor of a path relative to the tree: its index in `floors`, 5 for
# a program's folder, 9 for anything else.
function(floor_of path result)
  set(floor 9)
  set(index 0)
  foreach(prefix ${floors})
    if(path MATCHES "^${prefix}/")
      set(floor ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  if(path MATCHES "^programs/")
    set(floor 5)
  endif()
  set(${result} ${floor} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE units RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cc
     ${SOURCE_DIR}/common/*.h ${SOURCE_DIR}/common/*.cc
     ${SOURCE_DIR}/syllable/*.h ${SOURCE_DIR}/syllable/*.cc
     ${SOURCE_DIR}/correct/*.h ${SOURCE_DIR}/correct/*.cc
     ${SOURCE_DIR}/programs/*.h ${SOURCE_DIR}/programs/*.cc)

set(faults "")
foreach(unit ${units})
  if(unit MATCHES "_test\\.cc$")
    continue()
  endif()
  floor_of(${unit} unit_floor)
  file(STRINGS ${SOURCE_DIR}/${unit} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
    floor_of(${header} header_floor)
    set(wrong FALSE)
    if(header_floor GREATER unit_floor)
      set(wrong TRUE)
    elseif(header_floor EQUAL 5)
      string(REGEX MATCH "^programs/[^/]+/" unit_program ${unit})
      string(REGEX MATCH "^programs/[^/]+/" header_program ${header})
      if(NOT unit_program STREQUAL header_program)
        set(wrong TRUE)
      endif()
    endif()
    if(wrong)
      string(APPEND faults "\n  ${unit} includes ${header}")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "A unit includes a header of a higher layer:${faults}")
endif()
