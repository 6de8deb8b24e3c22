# The game's door to the operating system: files a person can write to, read safely;
# files written whole under names no other process takes; the process's own id and the
# system's random source; text made safe to print; the player's own folders.
# One header per service, a POSIX implementation of each; no SDL.
add_library(morvane_os STATIC
  os/Printable.cpp
  os/posix/UntrustedFile.cpp
  os/posix/Process.cpp
  os/posix/UserFolders.cpp
  os/posix/NewFile.cpp
)
target_include_directories(morvane_os PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(morvane_os PUBLIC morvane_warnings)
target_link_libraries(morvane_core PUBLIC morvane_os)
