# platform/: code page 932 by our own table against the C library's converter, the
# text conversion, the frame timer's waits, the frame's scaling, the window's first
# size.
add_executable(unit_platform
  platform/CodePage932Test.cpp
  platform/FrameScaleTest.cpp
  platform/WaitHistoryTest.cpp
  platform/WideCharTest.cpp
  platform/WindowFitTest.cpp
)
target_link_libraries(unit_platform PRIVATE morvane_core platform_fake morvane_core platform_scale
  platform_codepage GTest::gtest_main)
target_compile_definitions(unit_platform PRIVATE
  MORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}/source"
  MORVANE_CP932_TABLE="${CMAKE_CURRENT_SOURCE_DIR}/platform/cp932_texts.txt")
gtest_discover_tests(unit_platform PROPERTIES LABELS unit)
# The same conversion cases against our own table, which the web build converts with.
if(TARGET platform_text_table)
  add_executable(unit_widechar_table platform/WideCharTest.cpp)
  target_link_libraries(unit_widechar_table PRIVATE platform_text_table GTest::gtest_main)
  gtest_discover_tests(unit_widechar_table TEST_PREFIX "table." PROPERTIES LABELS unit)
endif()
