# The stale-snapshot refresh lives in the store library but needs the weather service and the
# nowcast; static libraries may depend on each other both ways.
target_sources(purrcast_store PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/refresh.cpp)
target_link_libraries(purrcast_store PUBLIC purrcast_weather purrcast_precip purrcast_timeline Threads::Threads)
