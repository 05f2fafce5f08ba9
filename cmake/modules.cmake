# pallmoor_module(name folder deps...): a static library of every .cpp below
# the folder, or an interface library while the folder holds none yet.
function(pallmoor_module name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(pm_${name} STATIC ${sources})
    target_include_directories(pm_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(pm_${name} PUBLIC ${ARGN})
  else()
    add_library(pm_${name} INTERFACE)
    target_include_directories(pm_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(pm_${name} INTERFACE ${ARGN})
  endif()
endfunction()

# pallmoor_tests(name folder libs...): one test program per test folder, each
# test case registered with ctest on its own.
function(pallmoor_tests name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(${name}_tests ${sources} ${support})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${ARGN} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name}_tests PRIVATE
    PALLMOOR_BIN="$<TARGET_FILE:pallmoor>" PALLMOOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Only the tests that run the program itself wait for it to be built.
  if(name STREQUAL "app")
    add_dependencies(${name}_tests pallmoor)
  endif()
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
