# Code page 932 by our own table, for a C library without the converter (the browser's);
# tools/codepage writes the table.
add_library(platform_codepage STATIC platform/CodePage932.cpp platform/CodePage932Table.cpp)
target_include_directories(platform_codepage PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(platform_codepage PUBLIC morvane_warnings)

# The code page conversion, shared by the core and both platform implementations:
# through the system's converter (the OS boundary's), and the same by our table
# (platform_text_table), which the web build takes in its place.
add_library(platform_text_table STATIC platform/WideCharTable.cpp)
target_include_directories(platform_text_table PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(platform_text_table PUBLIC morvane_warnings PRIVATE platform_codepage)
if(EMSCRIPTEN)
  add_library(platform_text ALIAS platform_text_table)
else()
  add_library(platform_text STATIC platform/WideChar.cpp)
  target_include_directories(platform_text PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(platform_text PUBLIC morvane_warnings PRIVATE morvane_os)
endif()
target_link_libraries(morvane_core PUBLIC platform_text)

# The frame scaled to the window on the processor (pixels in, pixels out) and its fit in
# windows and on desktops: no SDL.
add_library(platform_scale STATIC platform/FrameScale.cpp platform/PixelRows.cpp platform/Simd.cpp
            platform/WindowFit.cpp)
target_include_directories(platform_scale PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(platform_scale PUBLIC morvane_warnings)

# The recording fake: unit and simulation tests, the replay verifier.
add_library(platform_fake STATIC platform/fake/FakePlatform.cpp platform/fake/FakeShell.cpp)
target_link_libraries(platform_fake PUBLIC platform_text PRIVATE morvane_os)

# The real implementation on SDL2.
include(platform/sdl/Sources.cmake OPTIONAL)
