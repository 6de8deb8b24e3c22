# The recording platform and the code page conversion it shares with the real one.
add_executable(unit_platform_fake platform/FakePlatformTest.cpp platform/WideCharTest.cpp)
target_link_libraries(unit_platform_fake PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main)
gtest_discover_tests(unit_platform_fake PROPERTIES LABELS unit)
