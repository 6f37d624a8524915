# Install rules and the packages built from them: a .deb on Linux, a .zip on Windows.
include(GNUInstallDirs)

set(SIXTEEN_MAINTAINER "The Sixteen developers <sixteen@example.invalid>")
set(resources ${PROJECT_SOURCE_DIR}/resources)
set(generated ${PROJECT_BINARY_DIR}/packaging)

# Compresses SOURCE into ${generated}/NAME.gz the way Debian wants it: best ratio, no name or time.
function(sixteen_gzip source name)
  add_custom_command(OUTPUT ${generated}/${name}.gz
    COMMAND gzip -9 -n -c ${source} > ${generated}/${name}.gz
    DEPENDS ${source}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY sixteen_gzipped ${generated}/${name}.gz)
endfunction()

if(WIN32)
  # The archive holds the program, its read-me and its licence side by side, nothing else.
  install(TARGETS ${SIXTEEN_EXECUTABLE} RUNTIME DESTINATION .)
  install(FILES ${resources}/README-windows.txt DESTINATION . RENAME README.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
else()
  install(TARGETS ${SIXTEEN_EXECUTABLE} sixteen_keys RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Desktop shells find the entry and the metadata by the application id, not the executable.
  install(FILES ${resources}/sixteen.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications
    RENAME ${SIXTEEN_APP_ID}.desktop)
  configure_file(${resources}/sixteen.metainfo.xml.in
    ${generated}/${SIXTEEN_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${generated}/${SIXTEEN_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

  foreach(size IN ITEMS 16 24 32 48 256)
    install(FILES ${resources}/icons/sixteen-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
      RENAME ${SIXTEEN_EXECUTABLE}.png)
  endforeach()
  install(FILES ${resources}/icons/sixteen.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
    RENAME ${SIXTEEN_EXECUTABLE}.svg)

  # Each manual page, resources/NAME.SECTION.in, installed as COMMAND.SECTION, and its pages in
  # other languages, NAME.LOCALE.SECTION.in, where man looks for a user of the locale.
  foreach(page IN ITEMS "sixteen;6;${SIXTEEN_EXECUTABLE}" "sixteen-keys;1;${SIXTEEN_KEYS_COMMAND}")
    list(GET page 0 name)
    list(GET page 1 section)
    list(GET page 2 command)
    configure_file(${resources}/${name}.${section}.in ${generated}/${command}.${section} @ONLY)
    sixteen_gzip(${generated}/${command}.${section} ${command}.${section})
    install(FILES ${generated}/${command}.${section}.gz
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    file(GLOB translated_pages CONFIGURE_DEPENDS ${resources}/${name}.*.${section}.in)
    foreach(translated IN LISTS translated_pages)
      string(REGEX REPLACE "^.*/${name}\\.(.+)\\.${section}\\.in$" "\\1" locale ${translated})
      configure_file(${translated} ${generated}/${locale}/${command}.${section} @ONLY)
      sixteen_gzip(${generated}/${locale}/${command}.${section} ${locale}/${command}.${section})
      install(FILES ${generated}/${locale}/${command}.${section}.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/${locale}/man${section})
    endforeach()
  endforeach()

  # Debian keeps these under the package's name, not under GNUInstallDirs' DOCDIR.
  set(package_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${SIXTEEN_EXECUTABLE})
  # Debian's copyright file names the holders without "Copyright (c)" and quotes the licence's
  # terms indented by one space, a blank line written as ".".
  string(REGEX REPLACE "^Copyright \\(c\\) " "" SIXTEEN_COPYRIGHT_HOLDERS "${SIXTEEN_COPYRIGHT}")
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
  string(FIND "${license_text}" "${SIXTEEN_COPYRIGHT}\n\n" terms_at)
  string(LENGTH "${SIXTEEN_COPYRIGHT}\n\n" heading_length)
  math(EXPR terms_at "${terms_at} + ${heading_length}")
  string(SUBSTRING "${license_text}" ${terms_at} -1 license_terms)
  string(STRIP "${license_terms}" license_terms)
  string(REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
  string(REPLACE "\n" "\n " license_terms "${license_terms}")
  set(SIXTEEN_LICENSE_TERMS " ${license_terms}")
  configure_file(${resources}/debian/copyright ${generated}/copyright @ONLY)
  configure_file(${resources}/debian/changelog.in ${generated}/changelog @ONLY)
  sixteen_gzip(${generated}/changelog changelog)
  install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${package_docdir})

  get_property(gzipped DIRECTORY PROPERTY sixteen_gzipped)
  add_custom_target(sixteen_install_files ALL DEPENDS ${gzipped})
endif()

set(CPACK_PACKAGE_NAME ${SIXTEEN_EXECUTABLE})
set(CPACK_PACKAGE_VENDOR "The Sixteen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "shuffled board of the numbers 1 to 16 with a hot-key stopwatch")
set(CPACK_PACKAGE_CONTACT ${SIXTEEN_MAINTAINER})
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # gapplication, which the key bindings that sixteen-keys makes or prints run; CPack adds the
  # libraries the executables link.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libglib2.0-bin)
  # Qt's Wayland plugin gives the window a native Wayland surface in a Wayland session; without
  # it the program runs through XWayland.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
  # Not "games": Debian puts those in /usr/games, and this one lives in bin/ like other programs.
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SIXTEEN_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
  # CPack puts the summary above this as the synopsis and indents these lines under it.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Sixteen shows one window with sixteen large buttons in four rows and four\n"
    "columns, labelled with the numbers 1 to 16 in random order. Two hot keys drive\n"
    "it: F5 deals a new board and starts a clock shown in the window title, F6 stops\n"
    "the clock. They work anywhere on the desktop where the desktop lets a program\n"
    "have global keys: in an X11 session they are grabbed from the X server; in a\n"
    "Wayland session they are bound through the desktop portal's global shortcuts\n"
    "where the desktop offers them (KDE Plasma 6, GNOME 48). Elsewhere they work\n"
    "while the window has the keyboard focus, and the command sixteen-keys binds\n"
    "them for the whole desktop: as custom shortcuts on GNOME 42 to 47, or by\n"
    "printing the lines for the desktop's own configuration.")
endif()
include(CPack)
