# Installs the build into a scratch root outside the source tree and runs the installed game
# headless through scenario scripts: its answers must be the build-tree binary's, byte for
# byte, and it must read the installed content, not the source tree's.
#   cmake -DBUILD_DIR=... -DBINDIR=bin -DGAME_BINARY=... -DSCENARIO_DIR=... -P install_run.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR BINDIR GAME_BINARY SCENARIO_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_run.cmake needs -D${var}=...")
  endif()
endforeach()

string(RANDOM LENGTH 10 suffix)
set(root "/tmp/commando-install-${suffix}")
set(prefix "${root}/usr")
file(MAKE_DIRECTORY "${root}/xdg")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()

set(installed "${prefix}/${BINDIR}/game")
foreach(path "${installed}" "${prefix}/share/commando/build.json"
             "${prefix}/share/icons/hicolor/256x256/apps/commando.png"
             "${prefix}/share/icons/hicolor/scalable/apps/commando.svg"
             "${prefix}/share/doc/commando/changelog.gz" "${prefix}/share/man/man6/game.6.gz")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The launcher entry starts the installed binary with the installed icon.
file(GLOB desktop "${prefix}/share/applications/*.desktop")
file(STRINGS "${desktop}" entry)
foreach(line "Exec=game" "Icon=commando" "Terminal=false" "Categories=Game;ActionGame;")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "${desktop} lacks the line ${line}")
  endif()
endforeach()

# Runs `binary` on `script` from the scratch root with a private preference file; the
# answers go to `out_var`. A cross build's game runs through its emulator (GAME_RUNNER).
function(run_game binary script tag out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${root}/xdg" "HOME=${root}"
      ${GAME_RUNNER} "${binary}" --headless --seed 1 --prefs "${root}/${tag}.sqlite3" --script "${script}"
    WORKING_DIRECTORY "${root}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${binary} on ${script} ended with ${rc}: ${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

foreach(name level_setup full_flow)
  set(script "${SCENARIO_DIR}/${name}.jsonl")
  run_game("${installed}" "${script}" "installed-${name}" from_install)
  run_game("${GAME_BINARY}" "${script}" "build-${name}" from_build)
  if(from_install STREQUAL "")
    message(FATAL_ERROR "the installed game answered nothing to ${name}.jsonl")
  endif()
  if(NOT from_install STREQUAL from_build)
    file(WRITE "${root}/installed-${name}.txt" "${from_install}")
    file(WRITE "${root}/build-${name}.txt" "${from_build}")
    message(FATAL_ERROR "${name}.jsonl: the installed game's answers differ from the build tree's "
                        "(both kept in ${root})")
  endif()
endforeach()

# Preferences stay where --prefs put them: nothing under the default folder.
if(EXISTS "${root}/xdg/commando")
  message(FATAL_ERROR "the installed game wrote ${root}/xdg/commando despite --prefs")
endif()

# The installed content is the one read: without its first scene the installed game stops
# and names the installed file, though the source tree's content is still on the disk.
file(REMOVE "${prefix}/share/commando/scenes/Boot.json")
execute_process(COMMAND ${GAME_RUNNER} "${installed}" --headless --prefs "${root}/marker.sqlite3" --script -
  INPUT_FILE /dev/null WORKING_DIRECTORY "${root}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
string(FIND "${err}" "${prefix}/share/commando/scenes/Boot.json" named)
if(NOT rc EQUAL 2 OR named EQUAL -1)
  message(FATAL_ERROR "the installed game did not read its installed content (exit ${rc}): ${err}")
endif()

file(REMOVE_RECURSE "${root}")
