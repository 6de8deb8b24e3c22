# Every game kept and proven: the replay library, personal bests, replay controls.
add_library(morvane_records STATIC
  records/ReplayDrivers.cpp
)
target_include_directories(morvane_records PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(morvane_records PUBLIC morvane_core)
