# objects/: the play objects under the recording platform.
add_executable(unit_objects
  objects/ObjectsTest.cpp
)
target_link_libraries(unit_objects PRIVATE morvane_core platform_fake morvane_core
  GTest::gtest_main)
gtest_discover_tests(unit_objects PROPERTIES LABELS unit)
