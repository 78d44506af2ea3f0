# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged tree of the Debian package before it is
# packed: the documentation folder gets Debian's changelog.Debian.gz (made from CHANGELOG.md)
# and the upstream changelog.gz in place of CHANGELOG.md, and the licence only as copyright;
# the programs lose their .comment sections (the compiler's version notes). The package is not
# uploaded to Debian's archive, so its first changelog entry closes no request-for-packaging
# bug: lintian is told so in the package's own override file.
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${stage}/share/doc/kulo01")
  # Some generators stage below a folder of the package's name.
  file(GLOB stage LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*${CPACK_PACKAGING_INSTALL_PREFIX}")
endif()
set(doc "${stage}/share/doc/kulo01")
if(NOT IS_DIRECTORY "${doc}")
  message(FATAL_ERROR "no documentation folder in the staged package (${CPACK_TEMPORARY_INSTALL_DIRECTORY})")
endif()
foreach(changelog changelog.gz changelog.Debian.gz)
  if(NOT EXISTS "${CPACK_KULO01_DEBIAN_DIR}/${changelog}")
    message(FATAL_ERROR "${CPACK_KULO01_DEBIAN_DIR}/${changelog} is missing: the build makes it "
      "with python3 (scripts/deps.sh installs it)")
  endif()
  file(COPY "${CPACK_KULO01_DEBIAN_DIR}/${changelog}" DESTINATION "${doc}")
endforeach()
file(REMOVE "${doc}/LICENSE" "${doc}/CHANGELOG.md")
file(GLOB programs "${stage}/games/*" "${stage}/bin/*")
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_KULO01_OBJCOPY}" --remove-section=.comment "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(WRITE "${stage}/share/lintian/overrides/kulo01"
  "# Not uploaded to Debian's archive: there is no bug asking for the package to close.\n"
  "kulo01: initial-upload-closes-no-bugs [usr/share/doc/kulo01/changelog.Debian.gz:1]\n")
