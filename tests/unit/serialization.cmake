# serialization/: the serializer's round trips and its limits.
add_executable(unit_serialization
  serialization/SerializerTest.cpp
)
target_link_libraries(unit_serialization PRIVATE morvane_core platform_fake morvane_core
  GTest::gtest_main)
gtest_discover_tests(unit_serialization PROPERTIES LABELS unit)
