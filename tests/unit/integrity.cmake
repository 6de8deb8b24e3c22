# integrity/: faults the game survives: the start-up data check, replay files, stale
# records, the notice layer.
add_executable(unit_integrity
  integrity/DataCheckTest.cpp
  integrity/NoticeTest.cpp
  integrity/ReplayFilesTest.cpp
  integrity/StartUpTest.cpp
)
target_link_libraries(unit_integrity PRIVATE morvane_shell morvane_core platform_fake morvane_core
  GTest::gtest_main GTest::gmock)
gtest_discover_tests(unit_integrity PROPERTIES LABELS unit)
