# `make deb`: a Debian package of what `make install` puts under /usr (rvkrun), and one of the debug files
# (rvkrun-dbg). The runtime package depends on the libraries the binaries link (found by dpkg-shlibdeps) and on
# those rvkrun opens itself on first use; the data and plug-ins that only some commands need are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rvkrun)
set(CPACK_PACKAGE_VENDOR "rvkrun")
set(CPACK_PACKAGE_CONTACT "rvkrun maintainers <rvkrun@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runtime for Ruvaki, a scripting language written in Japanese sentences")
set(CPACK_PACKAGE_DESCRIPTION
    "rvkrun runs Ruvaki programs in a terminal or on a desktop (Qt 6 windows, dialogs, drawing, sound).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime debug)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME rvkrun)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
# Opened with dlopen: archives, HTTP/FTP, the font list, key strokes and the window list, the trash, kanji
# readings, the X connection check. X11 and GLib are listed only when no linked module brings them already.
set(RVK_OPENED_LIBRARIES libarchive13 "libcurl4 | libcurl3-gnutls" libfontconfig1 libxtst6 libmecab2 libxcb1)
if(NOT TARGET rvkpaper)
  list(APPEND RVK_OPENED_LIBRARIES libx11-6)
endif()
if(NOT TARGET rvkplayback AND NOT TARGET rvkpaper)
  list(APPEND RVK_OPENED_LIBRARIES libglib2.0-0)
endif()
list(JOIN RVK_OPENED_LIBRARIES ", " CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS
    "mecab-ipadic-utf8, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fluid-soundfont-gm, fonts-ipafont-gothic, qt6-wayland, qt6-translations-l10n, xdg-utils")

set(CPACK_DEBIAN_DEBUG_PACKAGE_NAME rvkrun-dbg)
set(CPACK_DEBIAN_DEBUG_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DEBUG_PACKAGE_DEPENDS "rvkrun (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEBUG_DESCRIPTION "debug info for rvkrun and its modules")

include(CPack)
