# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it:
#   bin/karvel                              the program
#   share/karvel/                           the bundled figures, poses and hand presets
#   share/applications/, share/metainfo/    the menu entry and its description
#   share/mime/packages/karvel.xml          the pose file type, opened by Karvel
#   share/icons/hicolor/NxN/apps/karvel.png the icon
#   share/man/man1/karvel.1.gz              the manual page, made from --help by help2man
#   share/doc/karvel/                       README, its pictures, copyright, changelog
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(KARVEL_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS karvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/karvel)
install(FILES ${KARVEL_PACKAGING}/org.karvel.Karvel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KARVEL_PACKAGING}/org.karvel.Karvel.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KARVEL_PACKAGING}/karvel-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME karvel.xml)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${KARVEL_PACKAGING}/icons/${size}x${size}/karvel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(KARVEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/karvel)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${KARVEL_PACKAGING}/copyright
  DESTINATION ${KARVEL_DOC_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${KARVEL_DOC_DIR}/docs
  FILES_MATCHING PATTERN "*.png")

# Debian wants the changelog and the manual page compressed, without a time stamp (-n).
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${KARVEL_PACKAGING}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${KARVEL_PACKAGING}/changelog VERBATIM)
add_custom_target(karvel_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${KARVEL_DOC_DIR})

# The manual page is --help and --version as help2man lays them out, with the few sections
# help2man cannot know (packaging/karvel.h2m). Without help2man there is no manual page.
find_program(HELP2MAN_PROGRAM help2man)
if(HELP2MAN_PROGRAM)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/karvel.1.gz
    COMMAND ${HELP2MAN_PROGRAM} --no-info --section=1 --name "pose an articulated mannequin"
            --version-string "karvel ${PROJECT_VERSION}"
            --include ${KARVEL_PACKAGING}/karvel.h2m --output ${CMAKE_BINARY_DIR}/karvel.1
            $<TARGET_FILE:karvel>
    COMMAND ${GZIP_PROGRAM} -9nf ${CMAKE_BINARY_DIR}/karvel.1
    DEPENDS karvel ${KARVEL_PACKAGING}/karvel.h2m VERBATIM)
  add_custom_target(karvel_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/karvel.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/karvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no manual page (scripts/bootstrap.sh --test installs it)")
endif()

# cpack -G DEB: the package's dependencies are the shared libraries the program links,
# as dpkg-shlibdeps names their packages.
set(CPACK_PACKAGE_NAME karvel)
set(CPACK_PACKAGE_VENDOR "The Karvel developers")
set(CPACK_PACKAGE_CONTACT "The Karvel developers <team@karvel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "posable mannequin for artists and animators")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${KARVEL_PACKAGING}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help overlay's font is found through fontconfig at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
