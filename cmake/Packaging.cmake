# `cpack -G DEB` in the build folder: an installable package of what the
# install rules put under the prefix, with the library dependencies worked
# out by dpkg-shlibdeps (dpkg-dev) from the binary itself.

# The maintainer is the maker the program's own windows name.
file(READ ${PROJECT_SOURCE_DIR}/lumvar/dialogs/maker.h maker_h)
foreach(field Name Email1 Site)
  if(NOT maker_h MATCHES "QString ${field} = QStringLiteral\\(\"([^\"]+)\"\\)")
    message(FATAL_ERROR "cannot read ${field} from lumvar/dialogs/maker.h")
  endif()
  set(maker_${field} "${CMAKE_MATCH_1}")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillomb)
set(CPACK_PACKAGE_VENDOR "${maker_Name}")
set(CPACK_PACKAGE_CONTACT "${maker_Name} <${maker_Email1}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the text files in a folder tree that contain a phrase")
set(CPACK_PACKAGE_DESCRIPTION "Quillomb finds the text files in a folder tree that contain a word or
phrase, letter case ignored, lists them and shows their matching lines.
Each file's encoding is recognised from its own text: Russian 8-bit text
in Windows-1251, KOI8-R or CP866 (Windows-1251 when undecided), UTF-8,
and UTF-16 with a byte-order mark. It keeps a history of start folders
and lets the user pick a folder in a tree.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${maker_Site}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps sees the libraries only: without a platform plugin the
# window cannot open, and the standard dialogs speak Russian only with the
# toolkit's translations. Found files open through the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation | fonts-dejavu-core, xdg-utils")

include(CPack)

# What Debian asks of every package beside the program itself. The
# changelog is compressed without a name or time stamp so that two builds
# give the same bytes.
set(deb_doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
add_custom_target(quillomb_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${changelog_gz} DESTINATION ${deb_doc})
