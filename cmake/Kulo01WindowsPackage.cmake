# The Windows zip: `cpack -G ZIP` in a cross build (or a native MSYS2 one) makes
# kulo01-<version>-windows-x86_64.zip with the game (when built), the headless runner, the
# data, the licence and a short readme, all in one folder.
if(TARGET kulo01)
  install(TARGETS kulo01 RUNTIME DESTINATION .)
  set(KULO01_README_GAME
    "kulo01.exe is the game; it reads data\\ beside it, wherever it is started from. It keeps\n\
its settings in %APPDATA%\\Kulo01\\settings, and F12 saves pictures into your Pictures\n\
folder. The mouse aims the launcher, the left button fires, the arrow keys orbit the\n\
camera, Shift with Up/Down moves it nearer or further, the right button pauses and opens\n\
the menu (Continue, End game, Display mode). Without a sound device it plays silently.\n\n")
else()
  set(KULO01_README_GAME "")
endif()
install(TARGETS kulo01-sim RUNTIME DESTINATION .)
# The window's icon beside the data, drawn from desktop/kulo01.svg as on Linux (rsvg-convert is
# a program of the build machine).
find_program(KULO01_RSVG rsvg-convert)
if(KULO01_RSVG)
  set(kulo01_window_icon ${PROJECT_BINARY_DIR}/data/kulo01.png)
  add_custom_command(OUTPUT ${kulo01_window_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/data
    COMMAND ${KULO01_RSVG} -w 64 -h 64 -o ${kulo01_window_icon}
            ${PROJECT_SOURCE_DIR}/desktop/kulo01.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/desktop/kulo01.svg VERBATIM)
  add_custom_target(kulo01_window_icon ALL DEPENDS ${kulo01_window_icon})
else()
  message(STATUS "rsvg-convert is missing: the game's window keeps the system's icon")
endif()
install(DIRECTORY ${PROJECT_BINARY_DIR}/data/ DESTINATION data)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows-readme.txt.in
  ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_PACKAGE_NAME kulo01)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kulo01-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_GENERATOR ZIP)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# The installer (packaging/windows/kulo01.nsi.in): `cmake --build . --target kulo01_installer`
# makes kulo01-<version>-setup.exe with Debian's makensis.
find_program(KULO01_MAKENSIS makensis)
if(TARGET kulo01 AND KULO01_MAKENSIS)
  set(KULO01_ICO ${PROJECT_BINARY_DIR}/src/app/resources/kulo01.ico)  # kulo01's (its resources)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/kulo01.nsi.in
    ${PROJECT_BINARY_DIR}/kulo01.nsi @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/kulo01-${PROJECT_VERSION}-setup.exe
    COMMAND ${KULO01_MAKENSIS} -V2 -NOCD ${PROJECT_BINARY_DIR}/kulo01.nsi
    DEPENDS ${PROJECT_BINARY_DIR}/kulo01.nsi kulo01 kulo01-sim kulo01_data kulo01_window_icon
            ${PROJECT_BINARY_DIR}/README.txt
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
  add_custom_target(kulo01_installer
    DEPENDS ${PROJECT_BINARY_DIR}/kulo01-${PROJECT_VERSION}-setup.exe)
elseif(TARGET kulo01)
  message(STATUS "makensis is missing: no installer (Debian's nsis; scripts/windows-deps.sh)")
endif()
