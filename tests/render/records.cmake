if(TARGET platform_sdl)
  # records/ on the real platform against reference pictures, in both languages: the
  # game-over summary and the records screen.
  find_package(ZLIB REQUIRED)
  find_package(nlohmann_json REQUIRED)
  add_executable(render_records
    support/RenderMain.cpp
    support/RenderSupport.cpp
    records/RecordsPictureTest.cpp
  )
  target_link_libraries(render_records PRIVATE morvane_records morvane_core platform_sdl morvane_core
    GTest::gtest ZLIB::ZLIB nlohmann_json::nlohmann_json)
  target_include_directories(render_records PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_compile_definitions(render_records PRIVATE
    MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}"
    MORVANE_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/replays"
    MORVANE_RECORDS_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/records/reference"
    MORVANE_RENDER_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(render_records assets)
  gtest_discover_tests(render_records PROPERTIES LABELS render
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
endif()
