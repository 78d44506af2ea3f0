# Shared compile settings and the helpers every subsystem's CMakeLists uses.

# Flags for all of our own code: warnings on, strict IEEE floating point (the simulation
# must give the same bits on every run and machine), no exceptions in game code.
# No vectorizer either: GCC 12's SLP vectorizer can reuse the double value of an expression
# in place of the float it was rounded to and stored as, so that optimised and sanitised
# builds then step the simulation differently from the source (and from each other).
add_library(kulo01_flags INTERFACE)
target_compile_options(kulo01_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -ffp-contract=off -fno-fast-math -fno-strict-aliasing -fno-tree-vectorize)
if(KULO01_WERROR)
  target_compile_options(kulo01_flags INTERFACE -Werror)
endif()
if(KULO01_SANITIZE)
  target_compile_options(kulo01_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(kulo01_flags INTERFACE -fsanitize=address,undefined)
endif()

# The programs on Linux hardened as Debian builds its packages: the stack protector, bound-
# checked C library calls (which need the optimiser, and would hide faults from the
# sanitizers), and a relocation table made read-only once loaded. None of them changes the
# simulation's arithmetic.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT KULO01_FUZZ)
  target_compile_options(kulo01_flags INTERFACE -fstack-protector-strong)
  if(NOT KULO01_SANITIZE)
    target_compile_definitions(kulo01_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  target_link_options(kulo01_flags INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()

if(KULO01_FUZZ)
  # Every library is instrumented for libFuzzer; only the fuzz targets link its main.
  target_compile_options(kulo01_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kulo01_flags INTERFACE -fsanitize=address,undefined)
endif()

# Windows (mingw-w64): mingw's own printf family, which formats numbers as the C library does
# on Linux (the runner's trace), and a static runtime, so that the programs need no DLL
# beyond Windows' own. The floating-point flags above hold there too: x86_64 arithmetic is SSE2.
# No link time in the executables' headers, so that two builds of one source give the same
# bytes, and a Release executable without its symbols (linked so: strip would stamp the time).
if(WIN32)
  target_compile_definitions(kulo01_flags INTERFACE __USE_MINGW_ANSI_STDIO=1)
  target_link_options(kulo01_flags INTERFACE -static -Wl,--no-insert-timestamp
                      $<$<CONFIG:Release>:-s>)
endif()

# WebAssembly (Emscripten): its arithmetic is IEEE single and double with no fused operation
# and no extended precision, so the flags above give the same bits as on Linux; a program may
# grow its memory as the data loads.
if(EMSCRIPTEN)
  target_link_options(kulo01_flags INTERFACE -sALLOW_MEMORY_GROWTH=1)
endif()

# Game code (everything under src/ apart from the executables' mains) is built without
# exceptions; failures are results.
add_library(kulo01_game_flags INTERFACE)
target_link_libraries(kulo01_game_flags INTERFACE kulo01_flags)
target_compile_options(kulo01_game_flags INTERFACE -fno-exceptions)

# kulo01_subsystem(NAME SOURCES... DEPENDS targets...)
# One static library per subsystem, its sources listed or globbed by the caller; include
# paths are rooted at src/ so that code includes "math/vector.h" and the like.
function(kulo01_subsystem name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE kulo01_game_flags)
endfunction()

# kulo01_test(NAME SOURCES... DEPENDS targets... [LABELS ...] [RESOURCE_LOCK name])
# One GoogleTest executable; every test in it becomes its own CTest test. A test that needs
# environment variables (SDL_VIDEODRIVER and the like) sets them in its own code before use:
# CTest's per-test ENVIRONMENT list does not survive gtest_discover_tests intact.
# Tests with the same RESOURCE_LOCK never run at the same time.
# A web build has no GoogleTest tests (its programs cannot start others under Node): its tests
# are the scripts of tests/web.
if(KULO01_TESTS AND NOT EMSCRIPTEN)
  find_package(GTest QUIET)
  # A cross build finds no GoogleTest for its target: it builds Debian's source package's.
  if(NOT GTest_FOUND AND CMAKE_CROSSCOMPILING)
    set(KULO01_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (googletest)")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${KULO01_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(NOT TARGET GTest::gtest)
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  elseif(NOT GTest_FOUND)
    message(FATAL_ERROR "GoogleTest is missing: install Debian's libgtest-dev (scripts/deps.sh "
      "does), or configure with -DKULO01_TESTS=OFF to build without the tests.")
  endif()
  include(GoogleTest)
endif()
function(kulo01_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main kulo01_flags)
  target_compile_definitions(${name} PRIVATE KULO01_TEST_DATA_DIR="${PROJECT_BINARY_DIR}/data")
  set(props "")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  # Listing the tests under an emulator (Wine) may take longer than the default 5 s.
  set(discovery DISCOVERY_MODE PRE_TEST)
  if(CMAKE_CROSSCOMPILING)
    list(APPEND discovery DISCOVERY_TIMEOUT 120)
  endif()
  if(props)
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} ${discovery})
  endif()
endfunction()
