# What `cmake --install` puts under a prefix, and the Debian package (scripts/package).
# Installed, quillet runs in packaged mode: <prefix>/bin/quillet reads its resources from
# <prefix>/share/quillet and keeps user data in $XDG_DATA_HOME/Quilldesk. The layout is fixed
# (bin, share/quillet) because that is how the program recognises it. The stand-in tools under
# tools/ are development aids and are not installed.

# Scenes for the simulated desktop: the demo is built in; these are for QUILLET_SCENE.
install(FILES
  "${PROJECT_SOURCE_DIR}/scenes/README.md"
  "${PROJECT_SOURCE_DIR}/scenes/demo.json"
  "${PROJECT_SOURCE_DIR}/scenes/three_clients.json"
  DESTINATION share/quillet/scenes)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/quillet.desktop" DESTINATION share/applications)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/quillet.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION share/doc/quillet)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR Quillet)
set(CPACK_PACKAGE_CONTACT "Quillet developers <quillet@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Side panel with quick replies and AI drafts for customer-service chats")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# Library dependencies come from the binaries; the CJK and colour emoji fonts and the extra
# image formats are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Tesseract is opened at run time too (at the first text read), so the binaries do not show it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtesseract5")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-noto-color-emoji, qt6-image-formats-plugins")
include(CPack)
