# cmake --install: the game and the verifier, dat/, a launcher, a .desktop file, the
# AppStream metainfo, the manual pages and the icon at 64, 128 and 256 px.
include(GNUInstallDirs)

# The launcher reaches the game and the data from its own folder, so these paths are
# relative to the one it is installed in.
file(RELATIVE_PATH MORVANE_BIN_TO_GAME ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR})
file(RELATIVE_PATH MORVANE_BIN_TO_DATA ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
if(TARGET morvane)
  install(TARGETS morvane RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/morvane)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/morvane.sh.in ${CMAKE_BINARY_DIR}/packaging/morvane @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/morvane DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET morvane-replay)
  install(TARGETS morvane-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_BINARY_DIR}/dat/image ${CMAKE_BINARY_DIR}/dat/mask ${CMAKE_BINARY_DIR}/dat/sound
        DESTINATION ${CMAKE_INSTALL_DATADIR}/morvane/dat)
install(FILES ${CMAKE_BINARY_DIR}/dat/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/morvane/dat)
configure_file(${CMAKE_CURRENT_LIST_DIR}/morvane.desktop.in ${CMAKE_BINARY_DIR}/packaging/morvane.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/morvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dat/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        RENAME morvane.png)
foreach(size 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/morvane_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME morvane.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/morvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME org.morvane.Morvane.metainfo.xml)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/morvane.6 ${CMAKE_CURRENT_LIST_DIR}/morvane-replay.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
