# Installing: the app, its desktop entry, icons, AppStream metadata, manual page, copyright
# and changelog in their standard places; `cpack` turns the same rules into a .deb that
# lintian finds nothing wrong with (tests/install/package_test.sh checks it).

# Who the package is from: Debian's own DEBFULLNAME and DEBEMAIL when set, as dch and
# dh_make read them; otherwise the project.
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
    set(maintainer_default "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    set(maintainer_default "Colorbook developers <colorbook@users.noreply.github.com>")
endif()
set(COLORBOOK_MAINTAINER "${maintainer_default}" CACHE STRING
    "Maintainer of the .deb, as \"Name <address>\"")
set(COLORBOOK_HOMEPAGE "https://github.com/colorbook/colorbook" CACHE STRING
    "Home page named by the .deb, the copyright file and the AppStream metadata")
set(COLORBOOK_SCREENSHOTS_URL "${COLORBOOK_HOMEPAGE}/raw/main/docs/screenshots" CACHE STRING
    "Where software centres fetch the screenshots of docs/screenshots/ from")

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(packaged ${CMAKE_BINARY_DIR}/packaging)

# What the metainfo tells parents about adverts follows the build: the simulated network
# draws labelled test adverts with no brand in them (OARS "mild"); a build without a network
# shows none.
if(COLORBOOK_AD_NETWORK STREQUAL "simulated")
    set(COLORBOOK_CONTENT_RATING [[<content_rating type="oars-1.1">
    <content_attribute id="money-advertising">mild</content_attribute>
  </content_rating>]])
    set(COLORBOOK_ADVERTS_SENTENCE
        "This build shows labelled test adverts drawn by the app itself: a banner on the selection screens and a closable full-screen advert now and then. It contacts nothing.")
    set(adverts_paragraph "This build shows labelled test adverts drawn by the app\nitself; it contacts nothing.")
else()
    set(COLORBOOK_CONTENT_RATING [[<content_rating type="oars-1.1"/>]])
    set(COLORBOOK_ADVERTS_SENTENCE "This build shows no adverts.")
    set(adverts_paragraph "This build shows no adverts.")
endif()
configure_file(${packaging}/io.github.colorbook.colorbook.metainfo.xml.in
    ${packaged}/io.github.colorbook.colorbook.metainfo.xml @ONLY)

# The copyright file carries the artwork licence's full text, which Debian does not ship in
# /usr/share/common-licenses; it is read from the one copy at the root.
file(READ ${PROJECT_SOURCE_DIR}/COPYING.CC-BY-SA-4.0 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " COLORBOOK_CC_BY_SA_TEXT " ${licence}")
configure_file(${packaging}/copyright.in ${packaged}/copyright @ONLY)

# Debian wants the changelog and manual page compressed as hard as gzip can, without a
# timestamp in the header, so that two builds of one source give the same package.
foreach(document changelog colorbook.1)
    add_custom_command(OUTPUT ${packaged}/${document}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/${document} ${packaged}/${document}
        COMMAND gzip -9nf ${packaged}/${document}
        DEPENDS ${packaging}/${document}
        COMMENT "Compressing ${document}")
    list(APPEND compressed ${packaged}/${document}.gz)
endforeach()
add_custom_target(packaging_documents ALL DEPENDS ${compressed})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS colorbook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The device's sound, which the app opens after its first frame (src/runtime/sound/CMakeLists.txt):
# a plugin of the app's own, in a folder of its own, where no linker looks.
install(TARGETS colorbook-sound LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/colorbook/plugins)
# A stripped install (cpack, `cmake --install --strip`) also drops the compiler's notes, as
# Debian's own dh_strip does.
set(strip_notes [[
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment --remove-section=.note
            "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/colorbook"
            COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment --remove-section=.note
            "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_LIBDIR@/colorbook/plugins/libcolorbook-sound.so"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
]])
string(CONFIGURE "${strip_notes}" strip_notes @ONLY)
install(CODE "${strip_notes}")
install(FILES ${packaging}/colorbook.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaged}/io.github.colorbook.colorbook.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${icon_source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${packaged}/colorbook.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaged}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/colorbook)
install(FILES ${packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME colorbook)
install(FILES ${packaged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/colorbook
    RENAME changelog.Debian.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME colorbook)
set(CPACK_PACKAGE_CONTACT "${COLORBOOK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "color-by-number book for young children")
# Debian shows the description as it is written: lines under 80 columns, broken here.
set(CPACK_PACKAGE_DESCRIPTION "\
Colorbook is a coloring book for children from three to six: twelve line
pictures split into numbered regions, and six pencils with eight shades
each. The child picks a shade, whose number shows beside it, and taps every
region printing that number. A green tick checks the picture, and a cheerful
frog celebrates a finished one, which then wears a gold star. The second
page of pictures opens once the first six are done; progress is kept across
runs.

It plays with a mouse or a touch screen, in a window or full screen, with
short sounds. ${adverts_paragraph}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${COLORBOOK_HOMEPAGE}")
# The libraries come from the binary (dpkg-shlibdeps); the font is looked up by name at run
# time, where no linker sees it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
