# Each area folder is one library; large areas are split into one library per
# sub-folder, gathered under the area's name. Sources are picked up from the
# folder so that adding a unit needs no build-file change. Unit tests sit beside
# their code as X_test.cpp and are linked into one test program per library,
# labelled with the area's name.

# Build speed. A cold build is mostly the compiler parsing the same headers
# again: every library and test program is compiled as unity translation units
# (batches of its sources included into one file), and all of them reuse one
# precompiled header of the standard library (test programs one that adds
# GoogleTest and GoogleMock), made once per build.
option(TOLVANE_UNITY_BUILD "Compile libraries and test programs as unity translation units" ON)
set(TOLVANE_UNITY_BATCH_SIZE 24 CACHE STRING "Sources per unity translation unit")
option(TOLVANE_PRECOMPILED_HEADERS "Reuse the shared precompiled headers" ON)

set(TOLVANE_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstring> <exception>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set>
  <span> <sstream> <stdexcept> <string> <string_view> <thread> <unordered_map>
  <utility> <vector>)

# Added for targets that use Qt: what their sources include most, the
# widgets' base classes among them (the window is built on Qt Widgets).
set(TOLVANE_QT_PCH_HEADERS
  <QtCore/QList> <QtCore/QObject> <QtCore/QRect> <QtCore/QString> <QtCore/QVariant> <QtGui/QBrush>
  <QtGui/QColor> <QtGui/QFont> <QtGui/QFontMetrics> <QtGui/QGuiApplication> <QtGui/QImage>
  <QtGui/QPainter> <QtGui/QPainterPath> <QtGui/QPen> <QtWidgets/QAbstractItemView> <QtWidgets/QApplication>
  <QtWidgets/QStyle> <QtWidgets/QWidget>)

# Makes the targets whose precompiled headers the others reuse. They must be
# compiled with the same options as the targets that reuse them, which is why
# they carry our warnings too; -Winvalid-pch (set by CMake) with -Werror turns
# any mismatch into an error instead of a silent slow build.
function(tolvane_precompiled_header_targets)
  if(NOT TOLVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  set(empty ${CMAKE_CURRENT_BINARY_DIR}/tolvane_pch_empty.cpp)
  # Written only when its text changes: a new time stamp would rebuild the
  # precompiled headers' objects at every configure.
  file(CONFIGURE OUTPUT ${empty} CONTENT "// Carries the shared precompiled header.\n")
  add_library(tolvane_pch OBJECT ${empty})
  target_precompile_headers(tolvane_pch PRIVATE ${TOLVANE_PCH_HEADERS})
  tolvane_warnings(tolvane_pch)
  tolvane_fuzz_coverage(tolvane_pch)
  add_library(tolvane_test_pch OBJECT ${empty})
  target_precompile_headers(tolvane_test_pch PRIVATE ${TOLVANE_PCH_HEADERS}
                            <gtest/gtest.h> <gmock/gmock.h>)
  target_link_libraries(tolvane_test_pch PRIVATE GTest::gmock)
  tolvane_warnings(tolvane_test_pch)

  # The same two for Qt targets. Linking Qt gives them its definitions and
  # position-independent code, which the targets that reuse them share.
  add_library(tolvane_qt_pch OBJECT ${empty})
  target_precompile_headers(tolvane_qt_pch PRIVATE ${TOLVANE_PCH_HEADERS} ${TOLVANE_QT_PCH_HEADERS})
  target_link_libraries(tolvane_qt_pch PRIVATE Qt6::Widgets)
  tolvane_warnings(tolvane_qt_pch)
  add_library(tolvane_qt_test_pch OBJECT ${empty})
  target_precompile_headers(tolvane_qt_test_pch PRIVATE ${TOLVANE_PCH_HEADERS} ${TOLVANE_QT_PCH_HEADERS}
                            <gtest/gtest.h> <gmock/gmock.h>)
  target_link_libraries(tolvane_qt_test_pch PRIVATE Qt6::Widgets GTest::gmock)
  tolvane_warnings(tolvane_qt_test_pch)
endfunction()

# tolvane_build_fast(<target> [TEST] [QT]): unity build and the shared
# precompiled header (the test one with TEST, the one with Qt's headers with QT).
function(tolvane_build_fast target)
  cmake_parse_arguments(ARG "TEST;QT" "" "" ${ARGN})
  if(TOLVANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TOLVANE_UNITY_BATCH_SIZE})
  endif()
  if(TARGET tolvane_pch)
    set(pch tolvane)
    if(ARG_QT)
      set(pch tolvane_qt)
      # The Qt headers were precompiled with Qt Widgets' definitions, which
      # GCC wants alike in every unit that reuses them.
      target_link_libraries(${target} PRIVATE Qt6::Widgets)
    endif()
    if(ARG_TEST)
      target_precompile_headers(${target} REUSE_FROM ${pch}_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM ${pch}_pch)
    endif()
  endif()
endfunction()

# With the fuzz targets in the build, the code they reach records libFuzzer's
# coverage (the libraries outside the interface, and the precompiled header
# they share, which must be compiled alike). Test programs link the same
# libraries: the sanitizer runtime answers the coverage calls there.
function(tolvane_fuzz_coverage target)
  if(TOLVANE_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

function(tolvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports overlapping copies, overflowing writes and reads, and
  # out-of-bounds accesses inside std::string and std::vector at -O2 and above
  # where there are none (GCC bugs 105651 and 106199); unity builds inline
  # more and meet them more often. Real overflows are caught by
  # AddressSanitizer in the tests.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
  endif()
endfunction()

# tolvane_library(<name> DIR <folder> [FLAT] [QT] LABEL <area> [DEPS <targets>...] [TEST_DEPS ...])
# FLAT takes only the folder's own files, not those of its sub-folders. QT
# marks a library that uses Qt (named in DEPS): it and its tests reuse the
# precompiled headers that hold Qt's.
function(tolvane_library name)
  cmake_parse_arguments(ARG "FLAT;QT" "DIR;LABEL" "DEPS;TEST_DEPS" ${ARGN})
  set(qt)
  if(ARG_QT)
    set(qt QT)
  endif()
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
    tolvane_build_fast(${name} ${qt})
    if(NOT ARG_QT)
      tolvane_fuzz_coverage(${name})
    endif()
  else()
    # Header-only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  # Tests against servers that the test program starts itself (X_servers_test.cpp)
  # form a second program, labelled "servers", which `ctest -LE servers` leaves out.
  set(server_tests ${tests})
  list(FILTER server_tests INCLUDE REGEX "_servers_test\\.cpp$")
  list(FILTER tests EXCLUDE REGEX "_servers_test\\.cpp$")
  # Tests that need a real X server (clipboard, focus, screenshots of real
  # windows; X_xvfb_test.cpp) form a program of their own that runs under Xvfb.
  set(xvfb_tests ${tests})
  list(FILTER xvfb_tests INCLUDE REGEX "_xvfb_test\\.cpp$")
  list(FILTER tests EXCLUDE REGEX "_xvfb_test\\.cpp$")
  if(tests)
    tolvane_test_program(${name} ${name} ${ARG_LABEL} "${qt}" "${ARG_TEST_DEPS}" ${tests})
  endif()
  if(server_tests)
    tolvane_test_program(${name}_servers ${name} servers "${qt}" "${ARG_TEST_DEPS}" ${server_tests})
  endif()
  if(xvfb_tests)
    tolvane_test_program(${name}_xvfb ${name} ${ARG_LABEL} "${qt}" "${ARG_TEST_DEPS}" ${xvfb_tests})
  endif()
endfunction()

# The test program <test>_tests of a library and its CTest entries.
function(tolvane_test_program test library label qt test_deps)
  add_executable(${test}_tests ${ARGN})
  target_link_libraries(${test}_tests PRIVATE ${library} tolvane_testsupport
                        ${test_deps} GTest::gmock GTest::gtest_main)
  tolvane_warnings(${test}_tests)
  tolvane_build_fast(${test}_tests TEST ${qt})
  # One CTest entry per test program: starting a sanitized program costs a
  # quarter of a second, too much to pay once per test case.
  if(test MATCHES "_xvfb$")
    # On a display of its own: a virtual X server per run, so that programs
    # running side by side share no clipboard or focus. No desktop bus: the
    # tests need none, and libdbus keeps an allocation for the life of the
    # process that the leak checker would report.
    add_test(NAME ${test} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${test}_tests> --gtest_brief=1)
    # xvfb-run -a picks a display number without a lock: two started at
    # once may pick the same one, so CTest runs them one at a time.
    # A temporary folder of its own: the shell trees and lists under test
    # watch the folders on their path, and /tmp changes many times a second
    # while the other tests run, which kept these windows busy for minutes.
    set(test_tmp ${CMAKE_CURRENT_BINARY_DIR}/${test}.tmp)
    file(MAKE_DIRECTORY ${test_tmp})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
                         "QT_QPA_PLATFORM=xcb;DBUS_SESSION_BUS_ADDRESS=disabled:;TMPDIR=${test_tmp}"
                         RESOURCE_LOCK xvfb)
  else()
    add_test(NAME ${test} COMMAND ${test}_tests --gtest_brief=1)
  endif()
  set_tests_properties(${test} PROPERTIES LABELS ${label} TIMEOUT 900)
  tolvane_tests_as_user(${test} ${label} ${ARGN})
endfunction()

# Tests named "...AsUser" check what an ordinary account may do; the superuser
# would pass every check they make. When the library has any, a second entry
# runs just those as "nobody" (cmake/run-as-user), so that they run in CI too,
# which runs as root.
function(tolvane_tests_as_user name label)
  set(found FALSE)
  foreach(source ${ARGN})
    file(STRINGS ${source} lines REGEX "^TEST(_F)?\\([A-Za-z0-9_]+, *[A-Za-z0-9_]+AsUser\\)")
    if(lines)
      set(found TRUE)
    endif()
  endforeach()
  if(found)
    add_test(NAME ${name}_as_user
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-as-user $<TARGET_FILE:${name}_tests>
                     --gtest_brief=1 --gtest_filter=*AsUser)
    set_tests_properties(${name}_as_user PROPERTIES LABELS ${label} TIMEOUT 900 SKIP_RETURN_CODE 77)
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
