# Each area folder is one library; large areas are split into one library per
# sub-folder, gathered under the area's name. Sources are picked up from the
# folder so that adding a unit needs no build-file change. Unit tests sit beside
# their code as X_test.cpp and are linked into one test program per library,
# labelled with the area's name.

function(tolvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports overlapping copies inside std::string at -O2 and above
  # where there are none (GCC bug 105651).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# tolvane_library(<name> DIR <folder> [FLAT] LABEL <area> [DEPS <targets>...] [TEST_DEPS ...])
# FLAT takes only the folder's own files, not those of its sub-folders.
function(tolvane_library name)
  cmake_parse_arguments(ARG "FLAT" "DIR;LABEL" "DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  if(ARG_FLAT)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  endif()
  set(tests ${sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")

  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    tolvane_warnings(${name})
  else()
    # Header-only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  if(tests AND NOT TOLVANE_FUZZ)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} tolvane_testsupport
                          ${ARG_TEST_DEPS} GTest::gmock GTest::gtest_main)
    tolvane_warnings(${name}_tests)
    # One CTest entry per test program: starting a sanitized program costs a
    # quarter of a second, too much to pay once per test case.
    add_test(NAME ${name} COMMAND ${name}_tests --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 900)
  endif()
endfunction()

# tolvane_area(<name> [DEPS <targets>...]): an area that is one library.
function(tolvane_area name)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS;TEST_DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})
  endif()
  tolvane_library(${name} DIR . LABEL ${ARG_LABEL} DEPS ${ARG_DEPS} TEST_DEPS ${ARG_TEST_DEPS})
endfunction()
