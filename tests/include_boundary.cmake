# Fails when a game folder includes anything but src/platform/ headers, its own folder's
# headers, the folders it may read (the edges below) and the standard library; and when the
# engine core includes a subsystem that is wired from src/app/.
cmake_minimum_required(VERSION 3.25)
set(game_folders flow levels play actors controls camera shop ads)

# The allowed edges between game folders, "from>to": from's files may include to's headers.
# Scene names, preference keys, the click sound and the mode live in flow; the ads manager
# in ads (which reads the consent key of flow); the class-wide fields that carry a choice from one screen to the next stay with
# the component that owns them (the level controller's "from" flags, the chosen levels).
set(allowed_edges
  actors>camera
  ads>flow
  controls>flow
  flow>ads
  flow>play
  levels>ads
  levels>flow
  levels>play
  play>ads
  play>flow
  play>levels
  shop>flow
)

# What the engine core never includes: these hook into it from src/app/.
set(engine_forbidden kit adsdk touch app front)

set(bad "")
string(REPLACE ";" "|" game_alt "${game_folders}")
foreach(folder ${game_folders})
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(inc ${CMAKE_MATCH_1})
        if(inc MATCHES "^platform/")
          continue()
        endif()
        if(inc MATCHES "^(${game_alt})/[^/]+$")
          set(to ${CMAKE_MATCH_1})
          if(to STREQUAL folder OR "${folder}>${to}" IN_LIST allowed_edges)
            continue()
          endif()
          list(APPEND bad "${f}: ${line} (no edge ${folder} -> ${to})")
        else()
          list(APPEND bad "${f}: ${line}")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(inc ${CMAKE_MATCH_1})
        if(inc MATCHES "[./]")
          list(APPEND bad "${f}: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

string(REPLACE ";" "|" engine_forbidden_alt "${engine_forbidden}")
file(GLOB_RECURSE engine_files ${SOURCE_DIR}/src/engine/*.h ${SOURCE_DIR}/src/engine/*.cpp)
foreach(f ${engine_files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*[\"<](${engine_forbidden_alt})/")
      list(APPEND bad "${f}: ${line} (the engine core is wired to it from src/app/, never the other way)")
    endif()
  endforeach()
endforeach()

if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "includes across a boundary:\n${bad}")
endif()
