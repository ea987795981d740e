# lido_add_test(name SOURCES a.cpp b.cpp [LIBS x y])
# One test executable per source folder; every gtest case becomes one ctest entry.
function(lido_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} lido_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "LIDO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# lido_add_bench(name SOURCES a.cpp [LIBS x y])
function(lido_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
