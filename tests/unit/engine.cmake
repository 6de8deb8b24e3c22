# Sprites, game keys with repeat, recording and playback, and the resource managers,
# under the recording platform.
add_executable(unit_engine
  engine/DrawDataTest.cpp
  engine/KeyManagerTest.cpp
  engine/KeyRecordingTest.cpp
  engine/ResourceManagersTest.cpp
)
target_link_libraries(unit_engine PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main
  GTest::gmock)
gtest_discover_tests(unit_engine PROPERTIES LABELS unit)
