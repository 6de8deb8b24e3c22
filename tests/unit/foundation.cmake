# Foundation and frame pacing: geometry, random numbers, logging, serializer, text
# conversion, the resource walk and the frame timer.
add_executable(unit_foundation
  foundation/PointTest.cpp
  foundation/DefineTest.cpp
  foundation/DebugPrintTest.cpp
  foundation/SerializerTest.cpp
  foundation/EncodingTest.cpp
  foundation/ResourceCollectorTest.cpp
  foundation/FpsTimerTest.cpp
)
target_link_libraries(unit_foundation PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main)
gtest_discover_tests(unit_foundation PROPERTIES LABELS unit)
