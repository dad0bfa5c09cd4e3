# Install layout: the program folder (both programs and every file they look for beside
# themselves) under lib/fennaway, links to the programs in bin, and the desktop's files under
# share. The programs find their folder through /proc/self/exe, which names the real file,
# so they run through the links in bin unchanged. What is the same on every architecture
# (samples, pointers, icon, skin, exif.ini.example) lies in share/fennaway, reached from the
# program folder through relative links, so that it works under any prefix.
# The package alone adds /etc/fennaway/exif.ini and the link to it (debian/): /etc lies outside
# any prefix, so an install with --prefix keeps exif.ini beside the program, as a build does.
include(GNUInstallDirs)
set(FENNAWAY_APP_ID com.ardentine.Fennaway)
set(FENNAWAY_PROGRAM_SUBDIR lib/fennaway)
set(FENNAWAY_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/fennaway)
file(RELATIVE_PATH data_from_program /${FENNAWAY_PROGRAM_SUBDIR} /${FENNAWAY_DATA_SUBDIR})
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
# Started by fennaway alone, so it gets no link in bin.
if(TARGET fennaway-clipboard-keeper)
  install(TARGETS fennaway-clipboard-keeper RUNTIME DESTINATION ${FENNAWAY_PROGRAM_SUBDIR})
endif()

# Installs a link in the program folder to the file or folder `name` of share/fennaway.
file(MAKE_DIRECTORY ${staged}/links ${staged}/program-links)
function(fennaway_install_data_link name)
  file(CREATE_LINK ${data_from_program}/${name} ${staged}/program-links/${name} SYMBOLIC)
  install(FILES ${staged}/program-links/${name} DESTINATION ${FENNAWAY_PROGRAM_SUBDIR})
endfunction()

install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/exif.ini.example DESTINATION ${FENNAWAY_DATA_SUBDIR})
fennaway_install_data_link(exif.ini.example)
foreach(program ${programs})
  file(CREATE_LINK ../${FENNAWAY_PROGRAM_SUBDIR}/${program} ${staged}/links/${program} SYMBOLIC)
  install(FILES ${staged}/links/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

set(man_pages fennaway-extract.1)
if(TARGET fennaway)
  list(APPEND man_pages fennaway.1)
  set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  install(DIRECTORY ${bin}/Samples DESTINATION ${FENNAWAY_DATA_SUBDIR}
          FILES_MATCHING PATTERN "*.jpg")
  install(FILES ${bin}/HAND-M.CUR ${bin}/drag.ico ${bin}/fennaway.png
          DESTINATION ${FENNAWAY_DATA_SUBDIR})
  install(FILES ${bin}/x/o.cjs DESTINATION ${FENNAWAY_DATA_SUBDIR}/x)
  foreach(name Samples HAND-M.CUR drag.ico fennaway.png x)
    fennaway_install_data_link(${name})
  endforeach()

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
