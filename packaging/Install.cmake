# cmake --install: the game and the verifier, dat/, a launcher, a .desktop file, the
# replay files' type, the AppStream metainfo, the manual pages and the icon at 64, 128
# and 256 px.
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
# Replay files open in the game by double-click: their type (signature and ending).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/morvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME morvane.xml)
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
# A local install (cmake --install --prefix ~/.local) is seen by the desktop at once: the
# file types' and the handlers' caches are brought up to date where their tools are
# there. A package (DESTDIR) leaves that to the system's own triggers.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(MORVANE_UPDATE_MIME update-mime-database)
    find_program(MORVANE_UPDATE_DESKTOP update-desktop-database)
    if(MORVANE_UPDATE_MIME)
      execute_process(COMMAND \${MORVANE_UPDATE_MIME} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\"
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(MORVANE_UPDATE_DESKTOP)
      execute_process(COMMAND \${MORVANE_UPDATE_DESKTOP} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
")
