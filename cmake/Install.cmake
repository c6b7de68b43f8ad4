# What `cmake --install` puts where, and the Debian package CPack makes of it (`cpack -G DEB`).
# The binary goes to bin/, the assets to share/megastomp/, and the desktop registration (entry,
# icons, AppStream metainfo, man page) to the usual share/ folders. The files come from
# packaging/; tools/make_icon.py draws the icons.
include(GNUInstallDirs)

set(MEGASTOMP_APP_ID org.megastomp.Megastomp)
set(MEGASTOMP_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/megastomp)
set(MEGASTOMP_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# The installed binary finds its assets relative to itself first, so a package unpacked anywhere
# (dpkg -x, a relocated prefix) still plays; the absolute folder is the fallback.
file(RELATIVE_PATH MEGASTOMP_ASSETS_FROM_BINARY
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${MEGASTOMP_DATA_DESTINATION})
set_source_files_properties(src/platform/core/CommandLine.cpp DIRECTORY src/platform PROPERTIES COMPILE_DEFINITIONS
  "MEGASTOMP_VERSION=\"${PROJECT_VERSION}\";MEGASTOMP_ASSETS_FROM_BINARY=\"${MEGASTOMP_ASSETS_FROM_BINARY}\";MEGASTOMP_INSTALLED_ASSETS=\"${CMAKE_INSTALL_PREFIX}/${MEGASTOMP_DATA_DESTINATION}\"")

install(TARGETS megastomp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${MEGASTOMP_DATA_DESTINATION} PATTERN "README.md" EXCLUDE)

install(FILES ${MEGASTOMP_PACKAGING_DIR}/${MEGASTOMP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${MEGASTOMP_PACKAGING_DIR}/${MEGASTOMP_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${MEGASTOMP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${MEGASTOMP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${MEGASTOMP_PACKAGING_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Man pages ship compressed, as Debian's policy asks.
configure_file(${MEGASTOMP_PACKAGING_DIR}/megastomp.6.in ${PROJECT_BINARY_DIR}/megastomp.6 @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/megastomp.6.gz
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/megastomp.6
  DEPENDS ${PROJECT_BINARY_DIR}/megastomp.6 VERBATIM)
add_custom_target(megastomp_manpage ALL DEPENDS ${PROJECT_BINARY_DIR}/megastomp.6.gz)
install(FILES ${PROJECT_BINARY_DIR}/megastomp.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# ---- the Debian package ----
set(MEGASTOMP_MAINTAINER "Megastomp developers <dev@megastomp.local>" CACHE STRING "Maintainer named in the package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME megastomp)
set(CPACK_PACKAGE_VENDOR "Megastomp developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Steer a giant monster through a city in a one-minute match. Everything it smashes
pays experience and money; experience makes it grow, and five rival monsters grow too.
Between matches, money buys upgrades and skins.")
set(CPACK_PACKAGE_CONTACT "${MEGASTOMP_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MEGASTOMP_MAINTAINER}")
# The libraries it links, as dpkg-shlibdeps finds them; the font is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
