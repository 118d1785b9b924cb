# Compiler set-up shared by every target: warnings, sanitizers, ccache.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # A unit compiled with a precompiled header is cached only where the cache
  # may trust the header's macros and time stamps.
  set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

add_compile_options(-Wall -Wextra)
if(VISTELO_WERROR)
  add_compile_options(-Werror)
endif()

if(VISTELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitized build is the test build, compiled from scratch on every
  # check: -O1 is what the sanitizers are made for, and line tables (-g1)
  # are all their reports need. Together they take a third off each unit
  # against -O2 with full debug information.
  add_compile_options(-O1 -g1)
endif()

# The fuzz build traces every comparison for the fuzzer; in the loops over
# pixels and spans that was a third of a drawing's time and tells it
# nothing, so fuzz/coverage-ignore.txt leaves them untraced (the sanitizers
# still check them). ccache sees the list's name, not its contents: it is
# passed under a name carrying its checksum, so an edit compiles anew.
if(VISTELO_FUZZ)
  set(coverage_ignore ${CMAKE_SOURCE_DIR}/fuzz/coverage-ignore.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${coverage_ignore})
  file(SHA256 ${coverage_ignore} coverage_ignore_sum)
  string(SUBSTRING ${coverage_ignore_sum} 0 16 coverage_ignore_sum)
  set(coverage_ignore_copy ${CMAKE_BINARY_DIR}/coverage-ignore-${coverage_ignore_sum}.txt)
  configure_file(${coverage_ignore} ${coverage_ignore_copy} COPYONLY)
  add_compile_options(-fsanitize-coverage-ignorelist=${coverage_ignore_copy})
endif()

# vistelo_precompile(<target> [TEST]): the standard headers most units
# include, parsed once per target (and GoogleTest's for a test program).
# Only the sanitized test build uses them: the users' build keeps every unit
# standing on its own includes, so a missing one still shows.
set(vistelo_precompiled_std <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map>
                            <memory> <optional> <string> <string_view> <utility> <vector>)
function(vistelo_precompile target)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(NOT VISTELO_SANITIZE)
    return()
  endif()
  set(headers ${vistelo_precompiled_std})
  if(ARG_TEST)
    list(APPEND headers <gtest/gtest.h> <chrono> <filesystem> <fstream> <thread>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Every shared object resolves its own symbols at load time, so a missing
# definition fails the build rather than a later dlopen. clang's sanitizer
# runtime lives in the executable, so fuzz builds leave them open.
if(NOT VISTELO_FUZZ)
  add_link_options(LINKER:--no-undefined)
endif()

# A shared library's calls to its own functions bind when it is linked, not
# by a search through every loaded library at each start: the programs load
# about sixty libraries, and the symbol searches were most of the loader's
# time. Data keeps its one address across the libraries. Modules (packages
# loaded by name and unloaded again) are left out: bound to their own copies
# of shared inline functions, they left the host holding pointers into code
# that was gone after the unload (the package tests jumped there).
add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:-Bsymbolic-functions>")

# vistelo_test_code(<target>): a test's own code is compiled without
# optimisation in the sanitized build; the code under test keeps it. The
# optimiser's time went mostly into the expansions of the test macros.
function(vistelo_test_code target)
  if(VISTELO_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# vistelo_test_helper(<name> <source> LIBS ... [FOR <test program> AS <macro>])
# A small program of the tests (a probe, a peer, a dump tool), built beside
# the test programs. With FOR, that test program (where it is built) depends
# on it and finds it under the macro.
function(vistelo_test_helper name source)
  cmake_parse_arguments(ARG "" "FOR;AS" "LIBS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_FOR AND TARGET ${ARG_FOR})
    add_dependencies(${ARG_FOR} ${name})
    target_compile_definitions(${ARG_FOR} PRIVATE ${ARG_AS}="$<TARGET_FILE:${name}>")
  endif()
endfunction()

# vistelo_add_gtest(<name> LABEL <label> SOURCES ... LIBS ... [TIMEOUT <seconds>])
# One GoogleTest executable per layer or subsystem; each test carries the
# layer's CTest label. TestEnvironment gives every program its headless
# defaults (a list-valued ENVIRONMENT does not survive test discovery).
# Every test has a time limit, so that one that hangs fails within minutes
# instead of holding the whole run; the default fits a test of units on a
# busy machine, programs with tests on a real screen give a longer one. The
# programs a test starts end with it (tests/support/ChildProcess.h).
set(vistelo_test_timeout 300)
function(vistelo_add_gtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${vistelo_test_timeout})
  endif()
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  vistelo_test_code(${name})
  vistelo_precompile(${name} TEST)
  target_compile_definitions(${name} PRIVATE VISTELO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} DISCOVERY_TIMEOUT 60)
endfunction()

# vistelo_collect_sources(<var> <dir>...): the .cpp files of the folders, so a
# new unit joins its library without editing a list.
function(vistelo_collect_sources var)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  list(SORT all)
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# vistelo_object_library(<name> <dir>...): the units of a subsystem, compiled
# once and linked into the deliverable that carries them. A folder without
# units yet gives an interface library, so the build stays whole.
function(vistelo_object_library name)
  vistelo_collect_sources(srcs ${ARGN})
  if(srcs)
    add_library(${name} OBJECT ${srcs})
    vistelo_precompile(${name})
  else()
    add_library(${name} INTERFACE)
  endif()
endfunction()

# vistelo_module_safe_library(<name> <sources>...): a static library of
# units that a program and a module it loads by name both link. Each gets its
# own copy, private to it (hidden symbols), and without unique symbols the
# module's copy goes with the module when it is unloaded, so its globals start
# afresh at the next load, as the module's own units do.
function(vistelo_module_safe_library name)
  add_library(${name} STATIC ${ARGN})
  vistelo_precompile(${name})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# vistelo_link(<target> <visibility> libs...): works for object and interface
# libraries alike.
function(vistelo_link target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    list(REMOVE_AT ARGN 0)
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} ${ARGN})
  endif()
endfunction()
include(${CMAKE_SOURCE_DIR}/cmake/Resources.cmake)
