# Faults the game survives: image headers, the start-up data check, replay files, stale
# records, the notice layer; and the verifier's messages for damaged replay files.
add_executable(unit_integrity
  integrity/ImageHeaderTest.cpp
  integrity/DataCheckTest.cpp
  integrity/ReplayFilesTest.cpp
  integrity/StartUpTest.cpp
  integrity/NoticeTest.cpp
)
target_include_directories(unit_integrity PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/play)
target_link_libraries(unit_integrity PRIVATE morvane_shell morvane_core platform_fake morvane_core
  GTest::gtest_main GTest::gmock)
gtest_discover_tests(unit_integrity PROPERTIES LABELS unit)

if(TARGET morvane-replay)
  add_test(NAME replay_damage COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/integrity/replay_damage.sh
           $<TARGET_FILE:morvane-replay> ${CMAKE_BINARY_DIR}/dat)
  set_tests_properties(replay_damage PROPERTIES LABELS unit ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# The installed launcher, as configured for this build.
if(TARGET morvane)
  add_test(NAME launcher COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/integrity/launcher.sh
           ${CMAKE_BINARY_DIR}/packaging/morvane)
  set_tests_properties(launcher PROPERTIES LABELS unit)
endif()
