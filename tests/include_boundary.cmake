# Fails when a game folder includes anything but src/platform/ headers, its own folder's
# headers, the folders it may read (the edges below) and the standard library; and when the
# engine includes a subsystem that is wired from src/app/, or one engine folder includes
# another without a declared edge.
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

# What the engine never includes: these hook into it from src/app/.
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

# The engine's own folders, one per subsystem, and the edges between them, "from>to" as above.
# The core (world, objects, handles, scheduler, clock, services) includes no other engine
# folder: the others find their state through the core's services. The runtime puts them
# together.
set(engine_folders core scene physics navigation animation audio prefs ui render runtime)
set(engine_edges
  animation>core
  audio>core
  navigation>core
  physics>core
  physics>scene
  render>core
  render>scene
  runtime>audio
  runtime>core
  runtime>prefs
  runtime>scene
  runtime>ui
  scene>core
  scene>ui
  ui>core
)
# The libraries that one engine folder wraps: nobody else includes them.
set(wrapped_libraries
  "physics:btBulletCollisionCommon.h|btBulletDynamicsCommon.h|BulletCollision/|BulletDynamics/|LinearMath/"
  "navigation:recastnavigation/"
  "prefs:sqlite3.h"
)

string(REPLACE ";" "|" engine_forbidden_alt "${engine_forbidden}")
file(GLOB engine_loose ${SOURCE_DIR}/src/engine/*.h ${SOURCE_DIR}/src/engine/*.cpp)
foreach(f ${engine_loose})
  list(APPEND bad "${f}: every engine file lives in the folder of its subsystem")
endforeach()
foreach(folder ${engine_folders})
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/engine/${folder}/*.h ${SOURCE_DIR}/src/engine/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*[\"<](${engine_forbidden_alt})/")
        list(APPEND bad "${f}: ${line} (the engine is wired to it from src/app/, never the other way)")
      elseif(line MATCHES "#[ \t]*include[ \t]*\"engine/([^/\"]+)/[^/\"]+\"")
        set(to ${CMAKE_MATCH_1})
        if(NOT to STREQUAL folder AND NOT "${folder}>${to}" IN_LIST engine_edges)
          list(APPEND bad "${f}: ${line} (no edge engine/${folder} -> engine/${to})")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*\"engine/")
        list(APPEND bad "${f}: ${line} (engine headers are included by their folder)")
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(inc ${CMAKE_MATCH_1})
        foreach(entry ${wrapped_libraries})
          string(REPLACE ":" ";" pair "${entry}")
          list(GET pair 0 owner)
          list(GET pair 1 pattern)
          if(NOT owner STREQUAL folder AND inc MATCHES "^(${pattern})")
            list(APPEND bad "${f}: ${line} (only engine/${owner} includes this library)")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()
file(GLOB engine_dirs LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src/engine ${SOURCE_DIR}/src/engine/*)
foreach(d ${engine_dirs})
  if(IS_DIRECTORY ${SOURCE_DIR}/src/engine/${d} AND NOT d IN_LIST engine_folders)
    list(APPEND bad "src/engine/${d}: an engine folder the boundary does not know (add it and its edges here)")
  endif()
endforeach()

if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "includes across a boundary:\n${bad}")
endif()
