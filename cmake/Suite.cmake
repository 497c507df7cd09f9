# Shared helpers for every component of the suite.

# Warnings on our own code, none left.
function(suite_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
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

function(_suite_check_qt_free)
  get_property(targets GLOBAL PROPERTY SUITE_QT_FREE_TARGETS)
  foreach(target IN LISTS targets)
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
      if(item MATCHES "^Qt[0-9]*::|(^|/)(lib)?Qt[0-9]")
        set(chain ${item})
        while(DEFINED via_${key})
          set(step ${via_${key}})
          list(PREPEND chain ${step})
          string(MAKE_C_IDENTIFIER "${step}" key)
        endwhile()
        list(JOIN chain " -> " chain)
        message(FATAL_ERROR "${target} is declared free of Qt but links it: ${chain}")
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
  endforeach()
endfunction()

# suite_add_test(NAME LABEL unit|ui|x11|link SOURCES ... LIBS ... [TIMEOUT s])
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
    list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp")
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
