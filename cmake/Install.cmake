# cmake --install: the game, its assets (found from the prefix by SdlApp::DefaultAssetRoot), the desktop
# entry, the icon in the hicolor theme's sizes and the AppStream metainfo. cpack -G DEB packs the same.
include(GNUInstallDirs)

set(ZK_APP_ID "com.zelkor.Jigsaw")
set(ZK_ICON_NAME "zelkor-jigsaw")

install(TARGETS zelkor-jigsaw RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The icons go to the theme, not among the game's assets.
install(DIRECTORY "${ZK_ASSET_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/zelkor-jigsaw/assets"
        PATTERN "Icons" EXCLUDE)
foreach(size 16 24 32 48 64 128 256)
  install(FILES "${ZK_ASSET_DIR}/Icons/${ZK_ICON_NAME}-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME "${ZK_ICON_NAME}.png")
endforeach()
install(FILES "${ZK_ASSET_DIR}/Icons/${ZK_ICON_NAME}.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${ZK_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${ZK_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

set(CPACK_PACKAGE_NAME "zelkor-jigsaw")
set(CPACK_PACKAGE_VENDOR "Zelkor")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Jigsaw puzzle game: pictures cut into up to 169 pieces")
set(CPACK_PACKAGE_DESCRIPTION "Pick a picture from packs of four; the game cuts it into pieces in one of ten cut styles, scatters them, and lets you drag pieces, pan and zoom until every piece has snapped into place. Mouse, keyboard and touch.")
set(CPACK_PACKAGE_CONTACT "Zelkor <jigsaw@zelkor.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The shared libraries the game links (SDL2, SDL2_ttf, the C and C++ runtimes), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
