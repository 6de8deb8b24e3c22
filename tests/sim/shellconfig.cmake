# A game played under the player's own key bindings records the same game keys.
add_executable(sim_shellconfig shellconfig/BindingsTest.cpp)
target_include_directories(sim_shellconfig PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../unit/play)
target_link_libraries(sim_shellconfig PRIVATE morvane_core platform_fake morvane_core
  GTest::gtest_main)
if(TARGET morvane-replay)
  target_compile_definitions(sim_shellconfig PRIVATE
    MORVANE_REPLAY_TOOL="$<TARGET_FILE:morvane-replay>")
  add_dependencies(sim_shellconfig morvane-replay)
endif()
gtest_discover_tests(sim_shellconfig PROPERTIES LABELS sim DISCOVERY_TIMEOUT 60)
