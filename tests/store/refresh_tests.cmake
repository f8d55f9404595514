# The stale-snapshot refresh has its own test executable; it serves weather from a local HTTP
# server started by the tests.
add_executable(purrcast_store_refresh_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/refresh_write_back_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/refresh_gate_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/refresh_race_test.cpp)
target_link_libraries(purrcast_store_refresh_tests PRIVATE purrcast_options purrcast_store
  purrcast_weather_test_support GTest::gtest_main)
gtest_discover_tests(purrcast_store_refresh_tests DISCOVERY_TIMEOUT 60)
