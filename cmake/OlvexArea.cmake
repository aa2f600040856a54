# One static library per area: every .cpp directly inside each of its folders
# (an area is one folder, or a folder and the sub-folders that share its
# place in the layer order), so adding a file needs no edit here.
function(olvex_area target)
  cmake_parse_arguments(A "" "" "DEPS;WHOLE_SUITES" ${ARGN})
  set(srcs)
  foreach(dir ${A_UNPARSED_ARGUMENTS})
    file(GLOB dir_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${A_DEPS})
endfunction()

# Links a program with libraries that may call each other both ways: static
# ones as a group that the linker rescans, a single (shared) one plainly.
function(olvex_link_libraries target)
  list(LENGTH ARGN nlibs)
  if(nlibs GREATER 1)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${ARGN}>")
  else()
    target_link_libraries(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# A test program per area: every .cpp of tests/<area>/ and of its sub-folders
# (one per job) linked with the listed libraries and GoogleTest; each test
# case is registered with ctest. The area's shared fixtures stay at its top
# and are found by name from every sub-folder. The timeout only guards
# against a hang: it stays above the 1200-s guard of a program run
# (tests/support/Process.h), whatever the machine's load. A suite named in
# WHOLE_SUITES is one ctest entry that runs alone: its cases judge one run
# of several programs, which would otherwise be started again for each case
# and beside other tests.
function(olvex_test_area name dir)
  cmake_parse_arguments(A "" "" "DEPS;WHOLE_SUITES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp ${OLVEX_SANITIZER_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests
                             ${CMAKE_SOURCE_DIR}/${dir})
  olvex_link_libraries(${name} ${A_DEPS})
  target_link_libraries(${name} PRIVATE test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE OLVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" OLVEX_ROOT_DIR="${OLVEX_ROOT}")
  set(each_case "*")
  if(A_WHOLE_SUITES)
    list(TRANSFORM A_WHOLE_SUITES APPEND ".*" OUTPUT_VARIABLE whole)
    list(JOIN whole ":" whole)
    set(each_case "*-${whole}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_FILTER "${each_case}"
    PROPERTIES TIMEOUT 3000)
  foreach(suite ${A_WHOLE_SUITES})
    add_test(NAME ${suite} COMMAND ${name} --gtest_filter=${suite}.*)
    set_tests_properties(${suite} PROPERTIES RUN_SERIAL TRUE TIMEOUT 3000)
  endforeach()
endfunction()
