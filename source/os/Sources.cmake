# The game's door to the operating system: files, folders and the walk's folder keys,
# the process and its signals, the calendar, the environment and the user's folders,
# the code page; files a person can write to, read safely; files written whole under
# names no other process takes; text made safe to print.
# One header per service without a system's types, its implementation in os/posix/ and
# os/win32/; no SDL.
if(WIN32)
  set(os_system win32)
else()
  set(os_system posix)
endif()
add_library(morvane_os STATIC
  os/Printable.cpp
  os/FileKind.cpp
  os/UserDirs.cpp
  os/NewFileName.cpp
  os/${os_system}/File.cpp
  os/${os_system}/Folder.cpp
  os/${os_system}/Clock.cpp
  os/${os_system}/Environment.cpp
  os/${os_system}/Signals.cpp
  os/${os_system}/CodePage.cpp
  os/${os_system}/UntrustedFile.cpp
  os/${os_system}/Process.cpp
  os/${os_system}/UserFolders.cpp
  os/${os_system}/NewFile.cpp
)
target_include_directories(morvane_os PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(morvane_os PUBLIC morvane_warnings)
if(WIN32)
  target_sources(morvane_os PRIVATE os/win32/Wide.cpp)
  target_compile_definitions(morvane_os PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
  # SHGetKnownFolderPath, CoTaskMemFree, BCryptGenRandom.
  target_link_libraries(morvane_os PRIVATE shell32 ole32 bcrypt)
endif()
target_link_libraries(morvane_core PUBLIC morvane_os)
