# The Windows tree (included by the top-level file when cross-compiling): the verifier
# beside the game, the data and the font where the programs look for them (dat/ and
# fonts/ beside them), the unit and simulation suites for wine, and the libraries' probe.
# The images and sounds are a Linux build's (the asset tool runs on the build machine):
# MORVANE_DAT_DIR names its dat/ folder.
set(MORVANE_DAT_DIR "" CACHE PATH "A Linux build's dat/ folder, which the asset tool made")
if(NOT EXISTS "${MORVANE_DAT_DIR}/image/title_bg.jpg")
  message(FATAL_ERROR "MORVANE_DAT_DIR (${MORVANE_DAT_DIR}) holds no game data: build the "
          "assets target of a Linux build first (scripts/build-windows does)")
endif()
find_file(MORVANE_IPAGOTHIC ipag.ttf PATHS /usr/share/fonts/opentype/ipafont-gothic
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "IPAGothic (fonts-ipafont-gothic), shipped with the Windows game")
set(MORVANE_IPAGOTHIC_DOCS /usr/share/doc/fonts-ipafont-gothic)
if(NOT MORVANE_IPAGOTHIC OR NOT EXISTS ${MORVANE_IPAGOTHIC_DOCS}/copyright)
  message(FATAL_ERROR "IPAGothic and its licence are missing: apt install fonts-ipafont-gothic")
endif()

add_subdirectory(tools/replay)

# What the programs find beside them: dat/ (as the Linux build made it) and fonts/ (the
# face and its licence, as the package ships them).
set(windows_data_stamp ${CMAKE_BINARY_DIR}/dat/.copied)
add_custom_command(OUTPUT ${windows_data_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/dat
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dat/mask
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${MORVANE_DAT_DIR}/image ${CMAKE_BINARY_DIR}/dat/image
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${MORVANE_DAT_DIR}/sound ${CMAKE_BINARY_DIR}/dat/sound
  COMMAND ${CMAKE_COMMAND} -E copy ${MORVANE_DAT_DIR}/icon.png ${CMAKE_BINARY_DIR}/dat/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${MORVANE_IPAGOTHIC} ${CMAKE_BINARY_DIR}/fonts/ipag.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${MORVANE_IPAGOTHIC_DOCS}/copyright
          ${CMAKE_BINARY_DIR}/fonts/IPA_Font_License.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${MORVANE_IPAGOTHIC_DOCS}/Readme_IPAfont00303.txt
          ${CMAKE_BINARY_DIR}/fonts/Readme_IPAfont00303.txt
  COMMAND ${CMAKE_COMMAND} -E touch ${windows_data_stamp}
  DEPENDS ${MORVANE_DAT_DIR}/image/title_bg.jpg ${MORVANE_IPAGOTHIC}
  COMMENT "The game's data and font beside the Windows programs")
add_custom_target(assets ALL DEPENDS ${windows_data_stamp})
add_dependencies(morvane assets)

# The verifier is a console program, the game a windowed one.
set_target_properties(morvane-replay PROPERTIES WIN32_EXECUTABLE OFF)

if(MORVANE_TESTS)
  include(cmake/WindowsTests.cmake)
endif()
add_subdirectory(tests/windows)
