# The Debian package (cpack -G DEB, from a Release build: scripts/package.sh, which puts the
# programs in /usr/games as Debian's games are): the installed tree under /usr, its library
# dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME kulo01)
set(CPACK_PACKAGE_VENDOR "The Kulo01 authors")
set(CPACK_PACKAGE_CONTACT "${KULO01_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small real-time 3D ball game")
set(CPACK_PACKAGE_DESCRIPTION "A launcher stands in the middle of a 3D field: the mouse aims it \
and the\nleft button fires balls that fly, bounce, roll and collide with the field\nand with \
each other. Hard impacts flash and sound where they happen, and\nevery ball casts a shadow. \
Includes kulo01-sim, a headless runner that\ntraces the game's ticks.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/kulo01/kulo01")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KULO01_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the GLX library itself at run time, where dpkg-shlibdeps cannot see it; OpenGL
# then needs a driver (Mesa's, on a machine without a vendor one).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
# The staged tree laid out as Debian's packages are (cmake/Kulo01PackageStage.cmake): the
# changelogs in Debian's names and formats, the licence once (as copyright), and programs
# without the compiler's notes.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/Kulo01PackageStage.cmake)
set(CPACK_KULO01_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
set(CPACK_KULO01_OBJCOPY ${CMAKE_OBJCOPY})
include(CPack)
