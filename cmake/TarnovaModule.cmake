# Helpers that keep each module's CMakeLists.txt to a line or two.
include(${CMAKE_CURRENT_LIST_DIR}/ModuleFloors.cmake)

# Adds every direct subfolder of DIR that has a CMakeLists.txt.
function(tarnova_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/${dir}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Every file matching PATTERN below the current folder, except those inside a
# subfolder that is a module of its own (has a CMakeLists.txt).
function(tarnova_module_files out pattern)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
  file(GLOB_RECURSE nested LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${nested})
    get_filename_component(dir ${list} DIRECTORY)
    list(FILTER files EXCLUDE REGEX "^${dir}/")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# tarnova_library(NAME [DEPS target...] [PRIVATE_DEPS target...])
# A static library of every .cpp below the current folder (nested modules
# aside). Sources include each other from the repository root:
# #include "engine/core/World.h". The module's declared dependencies are
# recorded for the floor check (cmake/ModuleFloors.cmake).
function(tarnova_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  tarnova_module_files(srcs "*.cpp")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  tarnova_floor_module(${name} ${dir} DEPS ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
endfunction()

# tarnova_header_library(NAME [DEPS target...]): a module of headers only.
function(tarnova_header_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  tarnova_floor_module(${name} ${dir} DEPS ${ARG_DEPS})
endfunction()

# tarnova_tests(NAME [DEPS target...])
# One GoogleTest executable of every .cpp in the current folder, each test
# registered with ctest. Tests run from the repository root so content/ resolves.
function(tarnova_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A test folder whose first test is still being written must not break configuring.
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tarnova_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TARNOVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_PROPERTIES})
endfunction()

# tarnova_bench(NAME [DEPS target...]): a benchmark program of every .cpp in
# the current folder. It prints its figures as lines "figure NAME VALUE UNIT".
function(tarnova_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tarnova_bench_support)
endfunction()

# tarnova_fuzz(NAME SOURCE [DEPS target...]): a libFuzzer target.
function(tarnova_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
