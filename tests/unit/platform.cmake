# The recording platform, the code page conversion it shares with the real one, and the
# real one's reading of the frame timer's waits and its scaling of the frame.
add_executable(unit_platform_fake platform/FakePlatformTest.cpp platform/WideCharTest.cpp
               platform/WaitHistoryTest.cpp platform/FrameScaleTest.cpp platform/WindowFitTest.cpp)
target_link_libraries(unit_platform_fake PRIVATE morvane_core platform_fake morvane_core platform_scale
                      GTest::gtest_main)
gtest_discover_tests(unit_platform_fake PROPERTIES LABELS unit)

# The same conversion cases against our own table, which the web build converts with.
add_executable(unit_widechar_table platform/WideCharTest.cpp)
target_link_libraries(unit_widechar_table PRIVATE platform_text_table GTest::gtest_main)
gtest_discover_tests(unit_widechar_table TEST_PREFIX "table." PROPERTIES LABELS unit)
