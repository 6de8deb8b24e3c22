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

# The text helper where the system has no converter: its own stand-in for the platform's.
add_executable(unit_encoding_noconverter foundation/EncodingNoConverterTest.cpp)
target_link_libraries(unit_encoding_noconverter PRIVATE morvane_core platform_fake morvane_core
                      GTest::gtest_main)
gtest_discover_tests(unit_encoding_noconverter PROPERTIES LABELS unit)
