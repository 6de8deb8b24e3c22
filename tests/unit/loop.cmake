add_executable(unit_loop loop/MainLoopTest.cpp)
target_link_libraries(unit_loop PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main)
gtest_discover_tests(unit_loop PROPERTIES LABELS unit)
