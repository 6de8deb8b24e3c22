# cmake --install: the game and the verifier, dat/, a launcher, a .desktop file and the icon.
include(GNUInstallDirs)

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
