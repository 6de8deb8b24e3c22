# The shell around the game: settings, command line, pause, the options and hints, errors
# a player sees; and help/, how to play and the colour aid's cue, drawn for the shell.
add_library(morvane_shell STATIC
  shell/Settings.cpp
  shell/Session.cpp
  shell/PlayDrivers.cpp
  shell/CommandLine.cpp
  shell/ShellMain.cpp
  shell/ShellKeys.cpp
  shell/PauseDriver.cpp
  shell/ReplayExitDriver.cpp
  shell/VolumeKeys.cpp
  shell/NoticeOverlay.cpp
  shell/KeyHints.cpp
  shell/ColourAid.cpp
  shell/ReplayHint.cpp
  shell/options/OptionsModel.cpp
  shell/options/OptionsView.cpp
  shell/options/OptionsWindow.cpp
  shell/options/MenuKeys.cpp
  shell/options/ShellScreens.cpp
  help/LiveryCue.cpp
  help/HowToPlay.cpp
  shell/WindowPlace.cpp
  shell/Announcer.cpp
)
target_compile_definitions(morvane_shell PRIVATE MORVANE_VERSION="${PROJECT_VERSION}")
# An unpacked Windows game keeps its data beside the program and plays in the user's
# folder; elsewhere the launcher names the folder (--data-dir).
if(WIN32)
  target_compile_definitions(morvane_shell PRIVATE MORVANE_DATA_BESIDE_PROGRAM=1)
endif()
target_include_directories(morvane_shell PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(morvane_shell PUBLIC morvane_records morvane_core
  PRIVATE CLI11::CLI11 morvane::tomlplusplus)
