# platform/: code page 932 by our own table against the C library's converter, the
# text conversion, the frame timer's waits, the frame's scaling, the window's first
# size.
add_executable(unit_platform
  platform/FrameScaleTest.cpp
  platform/WaitHistoryTest.cpp
  platform/WideCharTest.cpp
  platform/WindowFitTest.cpp
)
target_link_libraries(unit_platform PRIVATE morvane_core platform_fake morvane_core platform_scale
  GTest::gtest_main)
# The browser's code page table against iconv, which Windows lacks (its own converter is
# held to iconv's bytes by the code page test of the platform suite).
if(NOT WIN32)
  target_sources(unit_platform PRIVATE platform/CodePage932Test.cpp)
  target_link_libraries(unit_platform PRIVATE platform_codepage)
endif()
target_compile_definitions(unit_platform PRIVATE
  MORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}/source"
  MORVANE_CP932_TABLE="${CMAKE_CURRENT_SOURCE_DIR}/platform/cp932_texts.txt")
gtest_discover_tests(unit_platform PROPERTIES LABELS unit)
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
