# `cmake --install BUILD [--prefix DIR]`: the programs, the desktop entry, the
# icons and the problem files' MIME types, laid out as a desktop expects them
# (bin/, share/applications/, share/icons/hicolor/, share/mime/packages/).
# After a plain install the desktop's caches are refreshed with
# update-mime-database, update-desktop-database and gtk-update-icon-cache when
# they are there; a staged install (DESTDIR set) or
# -DKALDORA_UPDATE_DESKTOP_CACHES=OFF leaves that to the package's scripts.
include(GNUInstallDirs)
option(KALDORA_UPDATE_DESKTOP_CACHES "Refresh the MIME, desktop and icon caches after installing" ON)

set(_kaldora_programs kaldora-solve kaldora-gen)
foreach(t kaldora kaldora-draw)
  if(TARGET ${t})
    list(APPEND _kaldora_programs ${t})
  endif()
endforeach()
install(TARGETS ${_kaldora_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_kaldora_desktop ${CMAKE_SOURCE_DIR}/resources/desktop)
install(DIRECTORY ${_kaldora_desktop}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${_kaldora_desktop}/kaldora-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kaldora.xml)

# The desktop entry names the program by its full installed path, so that a
# double-click works from any prefix, also one outside the PATH. The prefix is
# the one of the install run (--prefix may differ from the configured one).
install(CODE "
  set(_bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${_bindir}\")
    set(_bindir \"\${CMAKE_INSTALL_PREFIX}/\${_bindir}\")
  endif()
  set(KALDORA_BINDIR \"\${_bindir}\")
  # one configured copy per destination, so that installs into several
  # prefixes at once do not write the same file
  string(MD5 _key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(_entry \"${CMAKE_BINARY_DIR}/install/kaldora-\${_key}.desktop\")
  configure_file(\"${_kaldora_desktop}/kaldora.desktop.in\" \"\${_entry}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
       TYPE FILE RENAME kaldora.desktop FILES \"\${_entry}\")
  file(REMOVE \"\${_entry}\")
")

if(KALDORA_UPDATE_DESKTOP_CACHES)
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      set(_share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
      find_program(_kaldora_umd update-mime-database)
      find_program(_kaldora_udd update-desktop-database)
      find_program(_kaldora_gic gtk-update-icon-cache)
      if(_kaldora_umd)
        message(STATUS \"Refreshing the MIME database in \${_share}/mime\")
        execute_process(COMMAND \"\${_kaldora_umd}\" \"\${_share}/mime\")
      endif()
      if(_kaldora_udd)
        message(STATUS \"Refreshing the desktop database in \${_share}/applications\")
        execute_process(COMMAND \"\${_kaldora_udd}\" \"\${_share}/applications\")
      endif()
      if(_kaldora_gic AND EXISTS \"\${_share}/icons/hicolor/index.theme\")
        message(STATUS \"Refreshing the icon cache in \${_share}/icons/hicolor\")
        execute_process(COMMAND \"\${_kaldora_gic}\" -q -t \"\${_share}/icons/hicolor\")
      endif()
    endif()
  ")
endif()
