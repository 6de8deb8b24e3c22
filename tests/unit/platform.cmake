# The recording platform, the code page conversion it shares with the real one, and the
# real one's reading of the frame timer's waits and its scaling of the frame.
add_executable(unit_platform_fake platform/FakePlatformTest.cpp platform/WideCharTest.cpp
               platform/WaitHistoryTest.cpp platform/FrameScaleTest.cpp platform/WindowFitTest.cpp)
target_link_libraries(unit_platform_fake PRIVATE morvane_core platform_fake morvane_core platform_scale
                      GTest::gtest_main)
gtest_discover_tests(unit_platform_fake PROPERTIES LABELS unit)
