# The installed game and its Debian package. Under a prefix (/usr in the package):
#   games/lanesprinter                                the game (where Debian keeps games' binaries, on a
#                                                     player's PATH); its content is ../share/lanesprinter/content
#   share/lanesprinter/content/                       the whole content folder, whatever it holds
#   share/applications/, share/metainfo/              the menu entry and the software centre's description
#   share/icons/hicolor/SIZE/apps/lanesprinter.png    the icon, drawn from dist/lanesprinter.svg in the build
#   share/man/man6/lanesprinter.6.gz                  the manual page
#   share/doc/lanesprinter/copyright, changelog.gz    the licence notes of what the package ships, its changes
# The package depends on the Debian packages of the libraries the binary links (dpkg-shlibdeps reads
# them off the binary), on those the libraries open at run time and no package of theirs names (the
# GL and EGL loaders that epoxy and SDL open), and on the font package the game draws its text with.
include(GNUInstallDirs)

set(LS_APP_ID com.quillmere.lanesprinter)
set(LS_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(LS_INSTALL_GAMESDIR games CACHE STRING "Where under the prefix the game's binary is installed")

add_executable(lanesprinter_make_icon tools/MakeIcon.cpp)
target_link_libraries(lanesprinter_make_icon PRIVATE ls_platform)
set(LS_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(LS_ICON_FILES "")
foreach(size IN LISTS LS_ICON_SIZES)
  list(APPEND LS_ICON_FILES ${LS_ICON_DIR}/${size}x${size}/lanesprinter.png)
endforeach()
add_custom_command(OUTPUT ${LS_ICON_FILES}
                   COMMAND lanesprinter_make_icon ${CMAKE_SOURCE_DIR}/dist/lanesprinter.svg ${LS_ICON_DIR} ${LS_ICON_SIZES}
                   DEPENDS lanesprinter_make_icon ${CMAKE_SOURCE_DIR}/dist/lanesprinter.svg
                   COMMENT "Drawing the icon at ${LS_ICON_SIZES} pixels"
                   VERBATIM)
# the manual page, compressed as Debian keeps them (-n: no name or time in the file, the same bytes each build)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/lanesprinter.6.gz
                   COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/dist/lanesprinter.6 > ${CMAKE_BINARY_DIR}/lanesprinter.6.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/dist/lanesprinter.6)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
                   COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/dist/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog)
add_custom_target(ls_dist_files ALL DEPENDS ${LS_ICON_FILES} ${CMAKE_BINARY_DIR}/lanesprinter.6.gz
                                            ${CMAKE_BINARY_DIR}/changelog.gz)

install(TARGETS lanesprinter RUNTIME DESTINATION ${LS_INSTALL_GAMESDIR})
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lanesprinter/content)
install(FILES dist/${LS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/${LS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES dist/lanesprinter.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS LS_ICON_SIZES)
  install(FILES ${LS_ICON_DIR}/${size}x${size}/lanesprinter.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/lanesprinter.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lanesprinter)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanesprinter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quillmere)
set(CPACK_PACKAGE_CONTACT "Quillmere <lanesprinter@quillmere.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D motorbike game in endless city traffic")
# the long description under the summary, which CPack puts first
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Ride a motorbike along an endless city road through traffic, on a one-way
road or a two-way road with oncoming lanes. Close overtakes score with a
combo multiplier; two crashes are ridden through and the third ends the
ride. The coins a ride earns buy bikes, drive types and levels in the garage.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
