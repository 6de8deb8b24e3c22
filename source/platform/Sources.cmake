# The code page conversion, shared by the core and both platform implementations.
add_library(platform_text STATIC platform/WideChar.cpp)
target_include_directories(platform_text PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(platform_text PUBLIC morvane_warnings)
target_link_libraries(morvane_core PUBLIC platform_text)

# The frame scaled to the window on the processor: pixels in, pixels out, no SDL.
add_library(platform_scale STATIC platform/FrameScale.cpp platform/PixelRows.cpp platform/Simd.cpp)
target_include_directories(platform_scale PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(platform_scale PUBLIC morvane_warnings)

# The recording fake: unit and simulation tests, the replay verifier.
add_library(platform_fake STATIC platform/fake/FakePlatform.cpp platform/fake/FakeShell.cpp)
target_link_libraries(platform_fake PUBLIC platform_text)

# The real implementation on SDL2.
include(platform/sdl/Sources.cmake OPTIONAL)
