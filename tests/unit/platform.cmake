# The recording platform, the code page conversion it shares with the real one, and the
# real one's reading of the frame timer's waits and its scaling of the frame.
add_executable(unit_platform_fake platform/FakePlatformTest.cpp platform/WideCharTest.cpp
               platform/WaitHistoryTest.cpp platform/FrameScaleTest.cpp platform/WindowFitTest.cpp)
target_link_libraries(unit_platform_fake PRIVATE morvane_core platform_fake morvane_core platform_scale
                      GTest::gtest_main)
target_compile_definitions(unit_platform_fake PRIVATE
  MORVANE_CP932_TABLE="${CMAKE_CURRENT_SOURCE_DIR}/platform/cp932_texts.txt")
gtest_discover_tests(unit_platform_fake PROPERTIES LABELS unit)

# The same conversion cases against our own table, which the web build converts with:
# iconv's bytes for every text the game draws too (the texts and the text helper compiled
# in, not the core, whose conversion is the system's).
add_executable(unit_widechar_table platform/WideCharTest.cpp ${PROJECT_SOURCE_DIR}/source/lang/Text.cpp
               ${PROJECT_SOURCE_DIR}/source/util/Encoding.cpp)
target_include_directories(unit_widechar_table PRIVATE ${PROJECT_SOURCE_DIR}/source)
target_link_libraries(unit_widechar_table PRIVATE platform_text_table morvane_os GTest::gtest_main)
target_compile_definitions(unit_widechar_table PRIVATE
  MORVANE_CP932_TABLE="${CMAKE_CURRENT_SOURCE_DIR}/platform/cp932_texts.txt")
gtest_discover_tests(unit_widechar_table TEST_PREFIX "table." PROPERTIES LABELS unit)
