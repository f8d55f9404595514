# `make package` (cpack -G DEB in a Release build): a Debian package of the host. Library
# dependencies are found by dpkg-shlibdeps; the rest are named here: the fonts and symbol pictures
# read at run time, and the libraries loaded only when needed (libcurl for a weather fetch,
# libmicrohttpd for the preview, libheif, libwebp, giflib and libtiff for photos of their format),
# which dpkg-shlibdeps cannot see.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME purrcast-widgets)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Purrcast widget developers <widgets@purrcast.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Purrcast weather widgets: command-line widget host")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Purrcast weather widgets: command-line widget host
 Renders the widgets of the Purrcast cat weather app to PNG, SVG or PDF,
 drives their timeline providers, serves a live preview and reads and
 writes the key-value store the widgets share with the app.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libcurl4, libmicrohttpd12, libheif1, libwebp7, libgif7, libtiff6, fonts-inter, fonts-jetbrains-mono, fonts-noto-cjk, fonts-noto-core, fonts-noto-color-emoji, bootstrap-icons")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
