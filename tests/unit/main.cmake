# The root's files: start-up order, the main loop, drivers, the error handler.
add_executable(unit_main
  main/MainLoopTest.cpp
)
target_link_libraries(unit_main PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main)
gtest_discover_tests(unit_main PROPERTIES LABELS unit)
