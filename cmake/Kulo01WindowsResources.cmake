# The resources of kulo01.exe (packaging/windows/kulo01.rc.in): the icon 102 at 16 to 256
# pixels, drawn from desktop/kulo01.svg at build time (rsvg-convert) and packed into one .ico
# (ImageMagick's convert), the version information and the manifest. Compiled with the
# toolchain's windres into the object library kulo01_resources, which the game links (and the
# Win32 backend's tests, which read the class icon back).
find_program(KULO01_RSVG rsvg-convert)
find_program(KULO01_CONVERT convert)
if(NOT KULO01_RSVG OR NOT KULO01_CONVERT)
  message(FATAL_ERROR "rsvg-convert and ImageMagick's convert draw the game's icon: install "
    "Debian's librsvg2-bin and imagemagick (scripts/windows-deps.sh does)")
endif()
set(kulo01_res_dir ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(kulo01_ico_pngs "")
foreach(size 16 24 32 48 64 128 256)
  set(png ${kulo01_res_dir}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kulo01_res_dir}
    COMMAND ${KULO01_RSVG} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/desktop/kulo01.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/desktop/kulo01.svg VERBATIM)
  list(APPEND kulo01_ico_pngs ${png})
endforeach()
set(KULO01_ICO ${kulo01_res_dir}/kulo01.ico)
add_custom_command(OUTPUT ${KULO01_ICO}
  COMMAND ${KULO01_CONVERT} ${kulo01_ico_pngs} ${KULO01_ICO}
  DEPENDS ${kulo01_ico_pngs} VERBATIM)
set(KULO01_MANIFEST ${kulo01_res_dir}/kulo01.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/kulo01.manifest.in ${KULO01_MANIFEST} @ONLY)
set(KULO01_RC_NAME kulo01)
set(kulo01_rc ${kulo01_res_dir}/kulo01.rc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/kulo01.rc.in ${kulo01_rc} @ONLY)
set_source_files_properties(${kulo01_rc} PROPERTIES OBJECT_DEPENDS "${KULO01_ICO};${KULO01_MANIFEST}")
add_library(kulo01_resources OBJECT ${kulo01_rc})
