# Cross build for 64-bit Windows with Debian's mingw-w64 (GCC 12, the same compiler family as
# the Linux build). The Windows headers and import libraries are the toolchain's own.
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DKULO01_HOST_DATABUILD=<host build>/kulo01-databuild
# The game's data is written by a builder built for the host (the same bytes as on Linux);
# the test executables run through CMAKE_CROSSCOMPILING_EMULATOR (scripts/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KULO01_MINGW_PREFIX x86_64-w64-mingw32)
# The posix thread model: GCC 12's win32 model has no std::thread or std::mutex.
find_program(CMAKE_C_COMPILER NAMES ${KULO01_MINGW_PREFIX}-gcc-posix ${KULO01_MINGW_PREFIX}-gcc
  REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${KULO01_MINGW_PREFIX}-g++-posix ${KULO01_MINGW_PREFIX}-g++
  REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KULO01_MINGW_PREFIX}-windres)

# Look for libraries and headers in the toolchain's sysroot only; programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KULO01_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test executables (and gtest_discover_tests) run under Wine, in one prefix in the build folder.
get_filename_component(kulo01_source_dir "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR "${kulo01_source_dir}/scripts/wine-run.sh;${CMAKE_BINARY_DIR}/wine"
  CACHE STRING "Runs a Windows executable on the build machine")
