# What `cmake --install` puts under a prefix, and the Debian package (scripts/package).
# Installed, quillet runs in packaged mode: <prefix>/bin/quillet reads its resources from
# <prefix>/share/quillet and keeps user data in $XDG_DATA_HOME/Quilldesk. The layout is fixed
# (bin, share/quillet) because that is how the program recognises it. The stand-in tools under
# tools/ are development aids and are not installed.

set(QUILLET_PACKAGE_MAINTAINER "Quillet developers <developers@quillet.org>" CACHE STRING
  "Maintainer field of the Debian package: name <address>")

set(_packaging "${PROJECT_SOURCE_DIR}/packaging")
set(_generated "${PROJECT_BINARY_DIR}/packaging")

# Scenes for the simulated desktop: the demo is built in; these are for QUILLET_SCENE.
install(FILES
  "${PROJECT_SOURCE_DIR}/scenes/README.md"
  "${PROJECT_SOURCE_DIR}/scenes/demo.json"
  "${PROJECT_SOURCE_DIR}/scenes/three_clients.json"
  DESTINATION share/quillet/scenes)
install(FILES "${_packaging}/quillet.desktop" DESTINATION share/applications)
install(FILES "${_packaging}/org.quillet.quillet.metainfo.xml" DESTINATION share/metainfo)
install(FILES "${_packaging}/quillet.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${_packaging}/copyright" DESTINATION share/doc/quillet)

# Made at build time: PNG icons from the SVG for desktops that want bitmaps, and the manual pages
# and the changelog compressed as Debian wants them (gzip -9, no name or time stamp inside).
find_program(QUILLET_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QUILLET_GZIP gzip REQUIRED)
set(_made)
foreach(size 16 32 48 64 128 256)
  set(png "${_generated}/icons/${size}x${size}/quillet.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_generated}/icons/${size}x${size}"
    COMMAND "${QUILLET_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${_packaging}/quillet.svg"
    DEPENDS "${_packaging}/quillet.svg"
    COMMENT "Rendering the ${size} px icon")
  install(FILES "${png}" DESTINATION share/icons/hicolor/${size}x${size}/apps)
  list(APPEND _made "${png}")
endforeach()

# quillet_gzip(source output destination): installs source compressed as destination/output.
function(quillet_gzip source output destination)
  add_custom_command(OUTPUT "${_generated}/${output}"
    COMMAND "${QUILLET_GZIP}" -9 -n -c "${source}" > "${_generated}/${output}"
    DEPENDS "${source}"
    COMMENT "Compressing ${output}")
  install(FILES "${_generated}/${output}" DESTINATION "${destination}")
  set(_made ${_made} "${_generated}/${output}" PARENT_SCOPE)
endfunction()

foreach(page quillet quillet-send quillet-kb quillet-profile)
  configure_file("${_packaging}/man/${page}.1.in" "${_generated}/man/${page}.1" @ONLY)
  quillet_gzip("${_generated}/man/${page}.1" "${page}.1.gz" share/man/man1)
endforeach()
# A package that upstream builds is a native one, whose changelog is changelog.gz.
quillet_gzip("${_packaging}/changelog" changelog.gz share/doc/quillet)
add_custom_target(quillet_package_files ALL DEPENDS ${_made})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR Quillet)
set(CPACK_PACKAGE_CONTACT "${QUILLET_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Side panel with quick replies and AI drafts for customer-service chats")
set(CPACK_PACKAGE_DESCRIPTION_FILE "${_packaging}/description.txt")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillet.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# Library dependencies come from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Tesseract is opened at run time (at the first text read), so the binaries do not show it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtesseract5")
# Loaded or run at run time, and the panel starts without each: the CJK and colour emoji fonts,
# the extra image formats, the recognition's language data (WeChat's chat is read by it), the
# accessibility bus and the GTK programs' bridge to it (how chat inputs are found), and xdg-open
# for the links the panel opens.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-noto-cjk, fonts-noto-color-emoji, qt6-image-formats-plugins, tesseract-ocr-chi-sim, tesseract-ocr-eng, at-spi2-core, libatk-adaptor, xdg-utils")
include(CPack)
