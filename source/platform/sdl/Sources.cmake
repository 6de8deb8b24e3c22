# The real platform on SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and, on Linux, fontconfig. One part a header (SdlWindow.h, SdlScreen.h, ...); each part's state lives
# in its own files. An object library: every part goes into each program that links it,
# whatever the order of the libraries on its link line (the game's core calls
# PlatformInit, which nothing in the platform itself calls).
add_library(platform_sdl OBJECT
  platform/sdl/SdlPlatform.cpp
  platform/sdl/SdlWindow.cpp
  platform/sdl/SdlLoop.cpp
  platform/sdl/SdlRenderer.cpp
  platform/sdl/SdlScreen.cpp
  platform/sdl/SdlPresent.cpp
  platform/sdl/SdlDraw.cpp
  platform/sdl/SdlCopy.cpp
  platform/sdl/SdlFrameRecord.cpp
  platform/sdl/SdlImage.cpp
  platform/sdl/SdlBlend.cpp
  platform/sdl/SdlSoftTarget.cpp
  platform/sdl/SdlTranslucent.cpp
  platform/sdl/SdlRotate.cpp
  platform/sdl/SdlRotateSpans.cpp
  platform/sdl/SdlText.cpp
  platform/sdl/SdlFontFile.cpp
  platform/sdl/SdlSound.cpp
  platform/sdl/SdlMixer.cpp
  platform/sdl/SdlInput.cpp
  platform/sdl/SdlShell.cpp
  platform/sdl/SdlPlacement.cpp
  platform/sdl/SdlSwitches.cpp
  platform/sdl/SdlTestHooks.cpp
)
# The game's face: through fontconfig, its last answer kept; where there is no fontconfig,
# by path: shipped beside the game or the system's own (Windows), packed with the data
# (the browser). The error box: bound to the game's life where SDL shows it from a child
# process (X11, Wayland's helper); on Windows it is the game's own. ALSA's messages: not
# on Windows. The browser's own parts (web/js/platform.js).
if(WIN32)
  target_sources(platform_sdl PRIVATE platform/sdl/SdlFontFindFile.cpp
    platform/sdl/SdlErrorBoxWin32.cpp)
elseif(EMSCRIPTEN)
  target_sources(platform_sdl PRIVATE platform/sdl/SdlFontFindPacked.cpp platform/sdl/SdlWeb.cpp
    platform/sdl/SdlErrorBox.cpp platform/sdl/SdlQuietAlsa.cpp)
else()
  target_sources(platform_sdl PRIVATE platform/sdl/SdlFontFind.cpp platform/sdl/SdlFontCache.cpp
    platform/sdl/SdlErrorBox.cpp platform/sdl/SdlQuietAlsa.cpp)
  # Wayland's window without GL, presented through shared memory. The window's table is a
  # module of its own, carried inside the program as bytes (SdlWaylandWindow.h). SDL
  # links libwayland-client already: linking it here loads nothing more on X11.
  pkg_check_modules(PLATFORM_WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
  add_library(platform_wayland_table MODULE platform/sdl/SdlWaylandTable.cpp)
  # Loaded into any program, sanitised or not: none of the build's own flags.
  set_target_properties(platform_wayland_table PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS ""
    CXX_VISIBILITY_PRESET hidden)
  target_compile_options(platform_wayland_table PRIVATE -O2 -fno-exceptions -fno-rtti)
  target_link_options(platform_wayland_table PRIVATE -nodefaultlibs -Wl,--no-undefined)
  set(wayland_table_bytes ${CMAKE_CURRENT_BINARY_DIR}/SdlWaylandTableBytes.cpp)
  add_custom_command(OUTPUT ${wayland_table_bytes}
    COMMAND ${CMAKE_COMMAND} -DIN=$<TARGET_FILE:platform_wayland_table> -DOUT=${wayland_table_bytes}
      -DNAME=kWaylandTable -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake
    DEPENDS platform_wayland_table ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake VERBATIM)
  target_sources(platform_sdl PRIVATE platform/sdl/SdlWaylandShm.cpp
    platform/sdl/SdlWaylandWindow.cpp ${wayland_table_bytes})
  target_compile_definitions(platform_sdl PRIVATE MORVANE_WAYLAND)
  target_link_libraries(platform_sdl PRIVATE PkgConfig::PLATFORM_WAYLAND)
endif()
if(WIN32 OR EMSCRIPTEN)
  # The mixer linked in, as the rest of SDL: into the program on Windows, a static
  # library in the browser.
  target_link_libraries(platform_sdl PUBLIC platform_text morvane::sdl PRIVATE platform_scale
    morvane_os)
else()
  # Linked with SDL2, SDL2_image, SDL2_ttf and fontconfig; the mixer's library is loaded
  # when the sound starts (SdlMixer.h), so only its headers are needed here.
  pkg_check_modules(PLATFORM_SDL REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf fontconfig)
  pkg_check_modules(PLATFORM_MIXER REQUIRED SDL2_mixer)
  target_include_directories(platform_sdl PRIVATE ${PLATFORM_MIXER_INCLUDE_DIRS})
  target_link_libraries(platform_sdl PUBLIC platform_text PkgConfig::PLATFORM_SDL ${CMAKE_DL_LIBS}
    PRIVATE platform_scale morvane_os)
endif()
