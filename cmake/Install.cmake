# Install layout: the program folder (both programs and every file they look for beside
# themselves) under lib/fennaway, links to the programs in bin, and the desktop's files under
# share. The programs find their folder through /proc/self/exe, which names the real file,
# so they run through the links in bin unchanged.
include(GNUInstallDirs)
set(FENNAWAY_APP_ID com.ardentine.Fennaway)
set(FENNAWAY_PROGRAM_SUBDIR lib/fennaway)
# The man pages name the folder of the package, which installs under /usr.
set(FENNAWAY_PROGRAM_DIR /usr/${FENNAWAY_PROGRAM_SUBDIR})
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)

# exif.ini.example sits beside the program in the build tree too, as it will when installed.
configure_file(${CMAKE_SOURCE_DIR}/assets/exif.ini.example
               ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/exif.ini.example COPYONLY)

set(programs fennaway-extract)
if(TARGET fennaway)
  list(APPEND programs fennaway)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${FENNAWAY_PROGRAM_SUBDIR})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/exif.ini.example
        DESTINATION ${FENNAWAY_PROGRAM_SUBDIR})
file(MAKE_DIRECTORY ${staged}/links)
foreach(program ${programs})
  file(CREATE_LINK ../${FENNAWAY_PROGRAM_SUBDIR}/${program} ${staged}/links/${program} SYMBOLIC)
  install(FILES ${staged}/links/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

set(man_pages fennaway-extract.1)
if(TARGET fennaway)
  list(APPEND man_pages fennaway.1)
  set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  install(DIRECTORY ${bin}/Samples DESTINATION ${FENNAWAY_PROGRAM_SUBDIR}
          FILES_MATCHING PATTERN "*.jpg")
  install(FILES ${bin}/HAND-M.CUR ${bin}/drag.ico ${bin}/fennaway.png
          DESTINATION ${FENNAWAY_PROGRAM_SUBDIR})
  install(FILES ${bin}/x/o.cjs DESTINATION ${FENNAWAY_PROGRAM_SUBDIR}/x)

  install(FILES ${bin}/fennaway.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
          RENAME ${FENNAWAY_APP_ID}.png)
  install(FILES ${packaging}/${FENNAWAY_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${packaging}/${FENNAWAY_APP_ID}.metainfo.xml
                 ${staged}/${FENNAWAY_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${staged}/${FENNAWAY_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Man pages, filled in when configuring, so that an install needs no build step for them (the
# package compresses them, as Debian keeps them).
foreach(page ${man_pages})
  configure_file(${packaging}/man/${page} ${staged}/man/${page} @ONLY)
  install(FILES ${staged}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The Debian package is built from debian/ with debhelper: scripts/package.sh.
