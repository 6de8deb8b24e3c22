# platform/fake/: the recording platform.
add_executable(unit_platform_fake
  platform/fake/FakePlatformTest.cpp
)
target_link_libraries(unit_platform_fake PRIVATE morvane_core platform_fake morvane_core
  GTest::gtest_main)
gtest_discover_tests(unit_platform_fake PROPERTIES LABELS unit)
