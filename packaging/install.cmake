# What `cmake --install` puts where, and the .deb that carries it (cpack -G DEB in the build).
set(CMAKE_INSTALL_DOCDIR share/doc/tablerally CACHE PATH "Documentation")
include(GNUInstallDirs)
set(TABLERALLY_APP_ID "io.github.tablerally.TableRally" CACHE STRING "The game's application id")

install(TARGETS tablerally RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

configure_file(packaging/tablerally.metainfo.xml.in ${CMAKE_BINARY_DIR}/${TABLERALLY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${TABLERALLY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES packaging/tablerally.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
        RENAME ${TABLERALLY_APP_ID}.desktop)

# The man page is the program's --help.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tablerally.6
  COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:tablerally> -DVERSION=${PROJECT_VERSION}
          -DOUT=${CMAKE_BINARY_DIR}/tablerally.6 -P ${CMAKE_SOURCE_DIR}/packaging/manpage.cmake
  DEPENDS tablerally packaging/manpage.cmake COMMENT "Writing the man page from --help")
add_custom_target(tablerally_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/tablerally.6)
install(FILES ${CMAKE_BINARY_DIR}/tablerally.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(TARGET tablerally_icons)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
  # The window's one font travels with the game (its licence allows it), so an installed game
  # starts on any distribution's font layout.
  foreach(dir /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF
              /usr/share/fonts/dejavu-sans-fonts)
    if(EXISTS ${dir}/DejaVuSans.ttf AND NOT TABLERALLY_FONT_DIR)
      set(TABLERALLY_FONT_DIR ${dir})
    endif()
  endforeach()
  if(TABLERALLY_FONT_DIR)
    install(FILES ${TABLERALLY_FONT_DIR}/DejaVuSans.ttf ${TABLERALLY_FONT_DIR}/DejaVuSans-Bold.ttf
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/tablerally/fonts)
    foreach(licence /usr/share/doc/fonts-dejavu-core/copyright /usr/share/licenses/dejavu-sans-fonts/LICENSE)
      if(EXISTS ${licence})
        install(FILES ${licence} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/tablerally/fonts RENAME LICENSE.DejaVu)
        break()
      endif()
    endforeach()
  else()
    message(WARNING "DejaVu Sans not found: the install will use the system's copy at run time")
  endif()
endif()

set(CPACK_PACKAGE_NAME tablerally)
set(CPACK_PACKAGE_VENDOR "The Table Rally developers")
set(CPACK_PACKAGE_CONTACT "The Table Rally developers <tablerally@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Table tennis seen from above, an arcade game")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TABLERALLY_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries' packages, as dpkg-shlibdeps finds them
# and the one it cannot: libcurl, loaded only once a games server is asked (CurlLibrary).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
include(CPack)
