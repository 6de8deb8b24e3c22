# The window toolkit: composed backgrounds, the main window and its widgets, and the
# window builder.
target_sources(morvane_core PRIVATE
  gui/Window.cpp
  gui/GuiHelper.cpp
)
