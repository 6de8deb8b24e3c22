# The real platform on SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and fontconfig.
add_library(platform_sdl STATIC
  platform/sdl/SdlWindow.cpp
  platform/sdl/SdlScreen.cpp
  platform/sdl/SdlFrameRecord.cpp
  platform/sdl/SdlImage.cpp
  platform/sdl/SdlRotate.cpp
  platform/sdl/SdlCopy.cpp
  platform/sdl/SdlText.cpp
  platform/sdl/SdlFontCache.cpp
  platform/sdl/SdlSound.cpp
  platform/sdl/SdlInput.cpp
  platform/sdl/SdlShell.cpp
)
target_link_libraries(platform_sdl PUBLIC platform_text PkgConfig::SDL2 PRIVATE platform_scale)
