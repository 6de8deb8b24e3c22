# util/: geometry, random numbers, logging, text conversion, the data walk, the
# frame timer, sprites, game keys with repeat, recording and playback, the resource
# managers and image headers, under the recording platform.
add_executable(unit_util
  util/DebugPrintTest.cpp
  util/DefineTest.cpp
  util/DrawDataTest.cpp
  util/EncodingTest.cpp
  util/FpsTimerTest.cpp
  util/ImageHeaderTest.cpp
  util/KeyManagerTest.cpp
  util/KeyRecordingTest.cpp
  util/PointTest.cpp
  util/ResourceCollectorTest.cpp
  util/ResourceManagersTest.cpp
)
target_link_libraries(unit_util PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main
  GTest::gmock)
gtest_discover_tests(unit_util PROPERTIES LABELS unit)
# The text helper where the system has no converter: its own stand-in for the platform's.
add_executable(unit_encoding_noconverter util/EncodingNoConverterTest.cpp)
target_link_libraries(unit_encoding_noconverter PRIVATE morvane_core platform_fake morvane_core
                      GTest::gtest_main)
gtest_discover_tests(unit_encoding_noconverter PROPERTIES LABELS unit)
