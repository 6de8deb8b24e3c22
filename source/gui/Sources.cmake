# The window toolkit: composed backgrounds, the main window and its widgets, the window
# builder, and the panels and text drawn over a scene's picture.
target_sources(morvane_core PRIVATE
  gui/Window.cpp
  gui/GuiHelper.cpp
  gui/Overlay.cpp
)
