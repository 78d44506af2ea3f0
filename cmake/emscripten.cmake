# WebAssembly build with Debian's Emscripten: the runner for Node and the game for the browser.
#   cmake -S . -B build/web-sim -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
#         -DKULO01_HOST_DATABUILD=<host build>/tools/builder/kulo01-databuild
# The data is written by a host build's builder (the same bytes). Emscripten's tools run on
# Node and need Debian's JavaScript modules (acorn) on NODE_PATH, whatever node is on PATH;
# programs that run under Node (kulo01-sim, the tests' helpers) run through the emulator below.
set(KULO01_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Emscripten's installation")
include(${KULO01_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

set(KULO01_NODE_PATH /usr/share/nodejs CACHE PATH "Node modules Emscripten's tools need")
set(ENV{NODE_PATH} ${KULO01_NODE_PATH})
find_program(KULO01_NODE NAMES node nodejs REQUIRED)
# The link step runs Emscripten's JavaScript optimiser under Node.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${KULO01_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${KULO01_NODE_PATH})
set(CMAKE_CROSSCOMPILING_EMULATOR ${KULO01_NODE} CACHE FILEPATH
  "Runs a program built for Node on the build machine" FORCE)
