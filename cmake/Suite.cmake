# Shared helpers for every component of the suite.

# Warnings on our own code, none left.
function(suite_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 at -O3 takes the copy inside std::string's operator+ (a literal and a temporary
  # string) for an overlapping, oversized or out-of-bounds one: a fault of that compiler, so
  # those warnings stay off there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE
      $<$<CONFIG:Release>:-Wno-restrict -Wno-stringop-overflow -Wno-array-bounds>)
  endif()
endfunction()

# suite_add_library(NAME [STATIC|SHARED|OBJECT] [QT_FREE] SOURCES ... [LIBS ...]
#                   [PRIVATE_LIBS ...])
# Include root is the source tree, so headers are included as "platform/ini.h".
# Every library builds with hidden visibility: a shared one exports only the names its export
# macro marks (platform/export.h and its kin), and what a static or object library adds to a
# shared one stays inside it.
# QT_FREE: the configure step fails when Qt is anywhere in the library's link closure.
function(suite_add_library name)
  cmake_parse_arguments(A "STATIC;SHARED;OBJECT;QT_FREE" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  set(kind STATIC)
  if(A_SHARED)
    set(kind SHARED)
  elseif(A_OBJECT)
    set(kind OBJECT)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  suite_warnings(${name})
  if(A_QT_FREE)
    suite_qt_free(${name})
  endif()
  suite_precompiled_headers(${name} library)
endfunction()

# suite_qt_free(TARGET ...): declares targets free of Qt. Their whole link closure is walked
# once every folder is configured (links may be added after the target is made), and a Qt
# target or library anywhere in it stops the configure step with the chain that brings it in.
function(suite_qt_free)
  set_property(GLOBAL APPEND PROPERTY SUITE_QT_FREE_TARGETS ${ARGN})
  get_property(scheduled GLOBAL PROPERTY SUITE_QT_FREE_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY SUITE_QT_FREE_SCHEDULED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _suite_check_qt_free)
  endif()
endfunction()

# A Qt target or library among the links.
set(SUITE_QT_LINK_REGEX "^Qt[0-9]*::|(^|/)(lib)?Qt[0-9]")

function(_suite_check_qt_free)
  get_property(targets GLOBAL PROPERTY SUITE_QT_FREE_TARGETS)
  foreach(target IN LISTS targets)
    _suite_find_in_link_closure(${target} chain NAME_REGEX "${SUITE_QT_LINK_REGEX}")
    if(chain)
      message(FATAL_ERROR "${target} is declared free of Qt but links it: ${chain}")
    endif()
  endforeach()
endfunction()

# _suite_find_in_link_closure(TARGET OUT_CHAIN [NAME_REGEX re] [FOLDER dir])
# Walks the link closure of TARGET (direct and interface links, breadth first) and sets
# OUT_CHAIN to the chain "TARGET -> ... -> item" that reaches the first item whose name matches
# NAME_REGEX, or the first target defined in the source folder FOLDER or below it; empty when
# no item does.
function(_suite_find_in_link_closure target out)
  cmake_parse_arguments(A "" "NAME_REGEX;FOLDER" "" ${ARGN})
  set(queue ${target})
  set(seen "")
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item STREQUAL "" OR item MATCHES "^::@" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    string(MAKE_C_IDENTIFIER "${item}" key)
    set(found FALSE)
    if(A_NAME_REGEX AND item MATCHES "${A_NAME_REGEX}")
      set(found TRUE)
    elseif(A_FOLDER AND NOT item STREQUAL target AND TARGET ${item})
      get_target_property(dir ${item} SOURCE_DIR)
      _suite_in_folder("${dir}" "${A_FOLDER}" found)
    endif()
    if(found)
      set(chain ${item})
      while(DEFINED via_${key})
        set(step ${via_${key}})
        list(PREPEND chain ${step})
        string(MAKE_C_IDENTIFIER "${step}" key)
      endwhile()
      list(JOIN chain " -> " chain)
      set(${out} "${chain}" PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    set(next "")
    if(aliased)
      set(next ${aliased})
    else()
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        get_target_property(direct ${item} LINK_LIBRARIES)
        if(direct)
          list(APPEND next ${direct})
        endif()
      endif()
      get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND next ${interface})
      endif()
    endif()
    foreach(child IN LISTS next)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" child "${child}")
      string(MAKE_C_IDENTIFIER "${child}" child_key)
      if(NOT DEFINED via_${child_key} AND NOT child IN_LIST seen)
        set(via_${child_key} ${item})
      endif()
      list(APPEND queue ${child})
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# suite_layers_below(PROGRAM folder LAYERS folder ...): the libraries defined in the LAYERS
# folders (source folders relative to the top) stand below the program whose windows and core
# are in PROGRAM. Once every folder is configured, the configure step fails when such a library
# links a library of the program's folder anywhere in its link closure, or when one of its
# sources, or a header beside one, includes a header of that folder. Tests, benchmarks and fuzz
# targets are programs of their own and may use both layers.
function(suite_layers_below)
  cmake_parse_arguments(A "" "PROGRAM" "LAYERS" ${ARGN})
  if(NOT A_PROGRAM OR NOT A_LAYERS)
    message(FATAL_ERROR "suite_layers_below: PROGRAM and LAYERS are both needed")
  endif()
  string(MAKE_C_IDENTIFIER "${A_PROGRAM}" key)
  set_property(GLOBAL APPEND PROPERTY SUITE_LAYER_PROGRAMS ${A_PROGRAM})
  set_property(GLOBAL APPEND PROPERTY SUITE_LAYERS_BELOW_${key} ${A_LAYERS})
  get_property(scheduled GLOBAL PROPERTY SUITE_LAYERS_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY SUITE_LAYERS_SCHEDULED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _suite_check_layers)
  endif()
endfunction()

# Sets `out` to TRUE when `path` is `folder` or lies below it (plain text, no patterns).
function(_suite_in_folder path folder out)
  string(LENGTH "${folder}/" length)
  string(SUBSTRING "${path}/" 0 ${length} head)
  if(head STREQUAL "${folder}/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The library targets defined in `dir` and the folders below it.
function(_suite_libraries_in dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _suite_libraries_in(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_suite_check_layers)
  _suite_libraries_in(${CMAKE_SOURCE_DIR} all_libraries)
  get_property(programs GLOBAL PROPERTY SUITE_LAYER_PROGRAMS)
  foreach(program IN LISTS programs)
    string(MAKE_C_IDENTIFIER "${program}" key)
    get_property(layers GLOBAL PROPERTY SUITE_LAYERS_BELOW_${key})
    set(program_dir ${CMAKE_SOURCE_DIR}/${program})
    foreach(layer IN LISTS layers)
      if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${layer})
        message(FATAL_ERROR "suite_layers_below: no folder ${layer}")
      endif()
      set(libraries "")
      foreach(library IN LISTS all_libraries)
        get_target_property(dir ${library} SOURCE_DIR)
        _suite_in_folder("${dir}" "${CMAKE_SOURCE_DIR}/${layer}" below)
        if(below)
          list(APPEND libraries ${library})
        endif()
      endforeach()
      foreach(library IN LISTS libraries)
        _suite_find_in_link_closure(${library} chain FOLDER ${program_dir})
        if(chain)
          message(FATAL_ERROR
            "${library} stands below ${program} but links a library of it: ${chain}")
        endif()
        _suite_check_includes(${library} ${program})
      endforeach()
    endforeach()
  endforeach()
endfunction()

# Fails when a source of `library`, or a header in a folder of its sources, includes a header
# of `program` (a source folder relative to the top).
function(_suite_check_includes library program)
  get_target_property(dir ${library} SOURCE_DIR)
  get_target_property(sources ${library} SOURCES)
  set(files "")
  set(folders "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<" OR source STREQUAL "sources-NOTFOUND")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    _suite_in_folder("${path}" "${CMAKE_SOURCE_DIR}" in_tree)
    _suite_in_folder("${path}" "${CMAKE_BINARY_DIR}" in_build)
    if(NOT in_tree OR in_build OR NOT EXISTS ${path})
      continue()  # generated in the build folder
    endif()
    list(APPEND files ${path})
    get_filename_component(folder ${path} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    file(GLOB headers ${folder}/*.h)
    list(APPEND files ${headers})
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${program}/")
    if(includes)
      list(GET includes 0 first)
      string(STRIP "${first}" first)
      file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${file})
      message(FATAL_ERROR
        "${library} stands below ${program} but ${shown} includes a header of it: ${first}")
    endif()
  endforeach()
endfunction()

# Precompiled headers. Qt's and GoogleTest's headers are most of what a window's or a test's
# source costs to compile; each kind of target reuses one precompiled header, built once by a
# target of its own with the same flags: the Qt libraries that of suite_pch_qt, the tests with
# Qt that of suite_pch_qt_test, the other tests that of suite_pch_test. Every source still
# includes what it uses (the fuzz build and -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON have none).
set(SUITE_PCH_STANDARD <algorithm> <chrono> <cstdint> <cstring> <filesystem> <functional> <map>
    <memory> <mutex> <optional> <string> <string_view> <thread> <vector>)
set(SUITE_PCH_QT <QtWidgets/QtWidgets>)
set(SUITE_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# suite_define_precompiled_headers(): the three owners; called once Qt and GoogleTest are found.
function(suite_define_precompiled_headers)
  if(SUITE_FUZZ OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  set(owner_source ${CMAKE_SOURCE_DIR}/cmake/pch_owner.cpp)
  set(owners suite_pch_test)
  add_library(suite_pch_test OBJECT ${owner_source})
  target_link_libraries(suite_pch_test PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(suite_pch_test PRIVATE ${SUITE_PCH_STANDARD} ${SUITE_PCH_GTEST})
  if(SUITE_BUILD_UI)
    list(APPEND owners suite_pch_qt suite_pch_qt_test)
    add_library(suite_pch_qt OBJECT ${owner_source})
    target_link_libraries(suite_pch_qt PRIVATE Qt6::Widgets)
    set_target_properties(suite_pch_qt PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                  VISIBILITY_INLINES_HIDDEN ON)
    target_precompile_headers(suite_pch_qt PRIVATE ${SUITE_PCH_STANDARD} ${SUITE_PCH_QT})
    add_library(suite_pch_qt_test OBJECT ${owner_source})
    target_link_libraries(suite_pch_qt_test PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
    target_precompile_headers(suite_pch_qt_test PRIVATE
      ${SUITE_PCH_STANDARD} ${SUITE_PCH_QT} ${SUITE_PCH_GTEST})
  endif()
  foreach(owner IN LISTS owners)
    suite_warnings(${owner})
  endforeach()
  # The test owners compile as test programs do: position-independent for an executable.
  foreach(owner suite_pch_test suite_pch_qt_test)
    if(TARGET ${owner})
      set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${owner} PRIVATE -fPIE)
      _suite_test_compile_options(${owner})
    endif()
  endforeach()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _suite_assign_precompiled_headers)
endfunction()

# suite_precompiled_headers(TARGET KIND): TARGET (a library or a test) reuses the precompiled
# header of its kind, once its link closure shows whether it has Qt.
function(suite_precompiled_headers target kind)
  set_property(GLOBAL APPEND PROPERTY SUITE_PCH_${kind} ${target})
endfunction()

function(_suite_assign_precompiled_headers)
  get_property(libraries GLOBAL PROPERTY SUITE_PCH_library)
  get_property(tests GLOBAL PROPERTY SUITE_PCH_test)
  foreach(target IN LISTS libraries tests)
    _suite_find_in_link_closure(${target} chain NAME_REGEX "${SUITE_QT_LINK_REGEX}")
    if(target IN_LIST tests)
      set(owner suite_pch_test)
      if(chain)
        set(owner suite_pch_qt_test)
      endif()
    elseif(chain)
      set(owner suite_pch_qt)
    else()
      continue()  # the core libraries: few standard headers, little to gain
    endif()
    if(TARGET ${owner})
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
      # ccache takes a source that includes a precompiled header only with this.
      target_compile_options(${target} PRIVATE -fpch-preprocess)
    endif()
  endforeach()
endfunction()

# Test programs are built for running the tests, not for stepping through them: outside Debug
# builds they are optimized for compile time and carry line tables only, enough for every
# backtrace and sanitizer report. The libraries and programs they test keep their flags.
function(_suite_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>
                                           $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# suite_add_test(NAME LABEL unit|ui|x11|link|trial SOURCES ... LIBS ... [TIMEOUT s])
# One GoogleTest program per component; every test case becomes a ctest test. The test main of
# platform_testing gives each test process its own registry, Windows, runtime and config folders.
function(suite_add_test name)
  if(SUITE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} platform_testing GTest::gtest GTest::gmock
                                        Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  suite_warnings(${name})
  _suite_test_compile_options(${name})
  suite_precompiled_headers(${name} test)
  set(env "SUITE_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "SUITE_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
          "SUITE_TEST_OUTPUT_DIR=${CMAKE_BINARY_DIR}/test-output" ${A_ENVIRONMENT})
  if(A_LABEL STREQUAL "ui")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  elseif(A_LABEL STREQUAL "x11")
    # Each test process starts an X server of its own (platform/testing/x_server.h), so the
    # tests in which windows of several processes meet run side by side.
    list(APPEND env "SUITE_X_SERVER=own")
  endif()
  if(SUITE_SANITIZE)
    # Without the list of suppressions used, a log file in scripts/sanitize.sh's folder is a
    # report.
    list(APPEND env
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
  endif()
  # The discovery script splits list-valued properties, so the environment reaches each test
  # through `env` as the test's launcher instead (used for discovery and every run alike).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${A_LABEL} TIMEOUT ${A_TIMEOUT})
endfunction()

# suite_add_benchmark(NAME SOURCES ... LIBS ...): built, never run by the test command.
function(suite_add_benchmark name)
  if(SUITE_FUZZ OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  suite_warnings(${name})
endfunction()

# suite_add_fuzz(NAME SOURCES ... LIBS ... CORPUS dir): a libFuzzer target, only with SUITE_FUZZ.
# The test command runs each one over its seed corpus for a few seconds. Targets lie in the
# component's fuzz/, their seeds in fuzz/corpus/<target>/.
function(suite_add_fuzz name)
  if(NOT SUITE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT IS_DIRECTORY "${A_CORPUS}")
    message(FATAL_ERROR "suite_add_fuzz(${name}): no seed corpus folder ${A_CORPUS}")
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${name})
  # The runner script reads the seed corpus folder of each target from here.
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "${A_CORPUS}\n")
endfunction()

# suite_version_block(TARGET DESCRIPTION "..." [PRODUCT "..."])
# Embeds the module's version block (the stand-in for a version resource) in the binary, where
# platform/version_block.h reads it back from the file.
function(suite_version_block target)
  cmake_parse_arguments(A "" "DESCRIPTION;PRODUCT;FILE_NAME" "" ${ARGN})
  if(NOT A_PRODUCT)
    set(A_PRODUCT "Tervik Survey Office")
  endif()
  if(NOT A_FILE_NAME)
    set(A_FILE_NAME ${target})
  endif()
  set(VB_DESCRIPTION "${A_DESCRIPTION}")
  set(VB_PRODUCT "${A_PRODUCT}")
  set(VB_FILE_NAME "${A_FILE_NAME}")
  set(out ${CMAKE_BINARY_DIR}/generated/version/${target}_version_block.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version_block.cpp.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in name order.
# Used by container folders whose parts are built apart (outside/, data_exchange/formats/, ...).
function(suite_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# suite_default_files(DESTINATION <subfolder> FILES ...)
# Default data files of a component (templates, code-list templates, ...). They are copied into
# build/bin/defaults/<subfolder>; install-data copies each one that is missing into the
# installation folder, below the same subfolder, and never replaces a file that is there.
function(suite_default_files)
  cmake_parse_arguments(A "" "DESTINATION" "FILES" ${ARGN})
  if(A_DESTINATION MATCHES "^/" OR A_DESTINATION MATCHES "(^|/)\\.\\.(/|$)")
    message(FATAL_ERROR "suite_default_files: DESTINATION must be a relative folder")
  endif()
  foreach(file IN LISTS A_FILES)
    get_filename_component(source ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME)
    configure_file(${source} ${CMAKE_BINARY_DIR}/bin/defaults/${A_DESTINATION}/${name} COPYONLY)
  endforeach()
endfunction()
