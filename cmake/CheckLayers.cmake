# Checks the include graph against the layer list in CONVENTIONS.md: a file may include the
# headers of its own part and of parts in lower layers, never those of a part beside it (in
# its own layer) or above it, and every file and header belongs to a listed part. A folder of
# src/platform is private to itself and to the users its line in src/platform/CMakeLists.txt
# names; everything else includes only the headers at the top of src/platform.
#
#   cmake -DTOP=<folder holding CONVENTIONS.md, src/, tools/, tests/ and bench/> -P CheckLayers.cmake
#
# The list is the numbered list between the markers <!-- layers --> and <!-- /layers -->:
# item n is layer n, lowest first, and names its parts in backticks. A part is a folder under
# src/ or tools/ as code includes it (`graphics`, `app`); a file belongs to the longest part
# that holds it. A test in tests/<folder>/ belongs to the part of <folder> and keeps the same
# rule; so do the test helpers beside it. Tests and benchmarks outside a part's folder
# (tests/fuzz, tests/scratch_dir.h, bench/) and the test folders CONVENTIONS.md names as of
# every layer are held only to the private folders.
#
# Every form of include is read: spaces before and after the '#', quotes or angle brackets,
# a comment after it. A header in angle brackets is ours when its first folder is a part.
#
# A private folder's users are lines of src/platform/CMakeLists.txt of the form
#   # private <folder>: <path> <path> ...
# where <folder> is a folder of src/platform and each path a folder or file under TOP
# (src/app/sim, tests, bench, src/platform for every backend).
cmake_minimum_required(VERSION 3.25)
get_filename_component(TOP "${TOP}" ABSOLUTE)

file(READ "${TOP}/CONVENTIONS.md" conventions)
string(REGEX MATCH "<!-- layers -->(.*)<!-- /layers -->" found "${conventions}")
if(NOT found)
  message(FATAL_ERROR "CONVENTIONS.md has no layer list (<!-- layers --> ... <!-- /layers -->)")
endif()
string(REGEX MATCHALL "\n *[0-9]+\\.[^\n]*" items "${CMAKE_MATCH_1}")

set(parts "")
set(layer 0)
foreach(item IN LISTS items)
  math(EXPR layer "${layer} + 1")
  string(REGEX MATCHALL "`[^`]+`" names "${item}")
  foreach(name IN LISTS names)
    string(REPLACE "`" "" name "${name}")
    list(APPEND parts "${name}")
    set("layer_of_${name}" ${layer})
  endforeach()
endforeach()
list(LENGTH parts part_count)
if(layer LESS 2 OR part_count LESS 2)
  message(FATAL_ERROR "the layer list in CONVENTIONS.md names fewer than two layers")
endif()

# Test folders that run the game's subsystems on a real backend keep no layer: the folders in
# backticks between <!-- tests of every layer --> and <!-- /tests of every layer -->.
set(unlayered_tests "")
string(REGEX MATCH "<!-- tests of every layer -->(.*)<!-- /tests of every layer -->" found
  "${conventions}")
if(found)
  string(REGEX MATCHALL "`[^`]+`" names "${CMAKE_MATCH_1}")
  foreach(name IN LISTS names)
    string(REPLACE "`" "" name "${name}")
    list(APPEND unlayered_tests "${name}")
  endforeach()
endif()

# Who may use each private folder of src/platform besides the folder itself.
set(private_folders "")
if(EXISTS "${TOP}/src/platform/CMakeLists.txt")
  file(STRINGS "${TOP}/src/platform/CMakeLists.txt" declarations
    REGEX "^#[ \t]+private[ \t]+[^ \t:]+:")
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "^#[ \t]+private[ \t]+([^ \t:]+):(.*)$" "\\1" folder "${declaration}")
    string(REGEX REPLACE "^#[ \t]+private[ \t]+([^ \t:]+):(.*)$" "\\2" users "${declaration}")
    string(STRIP "${users}" users)
    string(REGEX REPLACE "[ \t]+" ";" users "${users}")
    list(APPEND private_folders "${folder}")
    set("users_of_${folder}" "${users}")
  endforeach()
endif()

# True in ${out} when path is the folder or file prefix or lies inside it.
function(is_under path prefix out)
  string(FIND "${path}/" "${prefix}/" at)
  if(at EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The part that path (relative to src/, tools/ or a test folder's root) belongs to, in ${out}.
function(part_of path out)
  set(best "")
  set(best_length 0)
  foreach(part IN LISTS parts)
    string(LENGTH "${part}" length)
    is_under("${path}" "${part}" under)
    if(under AND length GREATER best_length)
      set(best "${part}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Where an include of header from the file at TOP-relative path `from` lands, TOP-relative, in
# ${out}: beside the including file first (for quotes), then under src/, tools/ and tests/ (the
# include folders of the build); empty when none holds it.
function(resolve header from quoted out)
  get_filename_component(folder "${from}" DIRECTORY)
  set(candidates "")
  if(quoted)
    list(APPEND candidates "${folder}/${header}")
  endif()
  list(APPEND candidates "src/${header}" "tools/${header}" "tests/${header}")
  foreach(candidate IN LISTS candidates)
    if(EXISTS "${TOP}/${candidate}" AND NOT IS_DIRECTORY "${TOP}/${candidate}")
      cmake_path(NORMAL_PATH candidate)
      set(${out} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The part of a TOP-relative file in ${out}: the part its path under src/, tools/ or tests/
# names; empty for a file outside every part (a shared test helper, a benchmark).
function(part_of_file file out)
  string(REGEX REPLACE "^(src|tools|tests)/" "" inner "${file}")
  if(inner STREQUAL file)
    set(${out} "" PARENT_SCOPE)
  else()
    part_of("${inner}" part)
    set(${out} "${part}" PARENT_SCOPE)
  endif()
endfunction()

set(faults "")
set(checked 0)
foreach(root src tools tests bench)
  if(NOT IS_DIRECTORY "${TOP}/${root}")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${TOP}" "${TOP}/${root}/*.h" "${TOP}/${root}/*.hpp"
    "${TOP}/${root}/*.cpp" "${TOP}/${root}/*.c" "${TOP}/${root}/*.inc" "${TOP}/${root}/*.def")
  list(FILTER files EXCLUDE REGEX "^tests/layers/")  # the check's own broken trees
  foreach(file IN LISTS files)
    part_of_file("${file}" own)
    if(own STREQUAL "" AND (root STREQUAL "src" OR root STREQUAL "tools"))
      list(APPEND faults "${file} belongs to no part of the layer list")
      continue()
    endif()
    foreach(folder IN LISTS unlayered_tests)
      is_under("${file}" "${folder}" under)
      if(under)
        set(own "")
      endif()
    endforeach()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${TOP}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*" "\\1" mark "${line}")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*" "\\2" header "${line}")
      set(quoted FALSE)
      if(mark STREQUAL "\"")
        set(quoted TRUE)
      endif()
      resolve("${header}" "${file}" ${quoted} target)
      if(target STREQUAL "")
        part_of("${header}" theirs)
        if(NOT quoted AND theirs STREQUAL "")
          continue()  # a system or library header
        endif()
        set(target "src/${header}")
      else()
        part_of_file("${target}" theirs)
      endif()
      if(theirs STREQUAL "" AND NOT target MATCHES "^(tests|bench)/")
        list(APPEND faults "${file} includes ${header}, which belongs to no listed part")
        continue()
      endif()
      if(theirs STREQUAL "" AND NOT file MATCHES "^(tests|bench)/")
        list(APPEND faults "${file} includes ${header}, a test or benchmark helper")
        continue()
      endif()
      # A private folder of src/platform: its own files and its declared users only.
      if(target MATCHES "^src/platform/([^/]+)/")
        set(folder "${CMAKE_MATCH_1}")
        is_under("${file}" "src/platform/${folder}" allowed)
        foreach(user IN LISTS users_of_${folder})
          is_under("${file}" "${user}" user_allowed)
          if(user_allowed)
            set(allowed TRUE)
          endif()
        endforeach()
        if(NOT allowed)
          list(APPEND faults "${file} includes ${header}, private to platform/${folder}")
          continue()
        endif()
      endif()
      if(own STREQUAL "" OR theirs STREQUAL "" OR theirs STREQUAL own)
        continue()
      endif()
      if(NOT layer_of_${theirs} LESS layer_of_${own})
        if(layer_of_${theirs} EQUAL layer_of_${own})
          set(where "beside it")
        else()
          set(where "above it")
        endif()
        list(APPEND faults "${file} (`${own}`, layer ${layer_of_${own}}) includes \
${header} (`${theirs}`, layer ${layer_of_${theirs}}): ${where}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files found under ${TOP}/src or ${TOP}/tools")
endif()
if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} includes or files against the layer list in CONVENTIONS.md")
endif()
message(STATUS "${checked} files keep to the ${layer} layers of CONVENTIONS.md")
