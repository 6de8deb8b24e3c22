# The game's door to the system: files a person can write to read safely, files written
# whole under names no other process takes, text made safe to print, the process and
# the system's random source.
add_executable(unit_os
  os/UntrustedFileTest.cpp
  os/PrintableTest.cpp
  os/FilesTest.cpp
  os/UserFoldersTest.cpp
  os/NewFileTest.cpp
)
target_link_libraries(unit_os PRIVATE morvane_os GTest::gtest_main)
# A read that blocks would otherwise hold the suite: each case must end well before.
gtest_discover_tests(unit_os PROPERTIES LABELS unit TIMEOUT 30)
