# The game's folders as libraries in build order. Each folder src/NAME/ is the
# static library tk_NAME, linked whole (components register themselves from
# static initialisers that nothing else refers to), with the folders it
# builds on as its only links:
#
#   tk_game_layer(track USES flow audio)
#
# A folder's sources compile with a directory of stop-headers first on their
# include path: every header of every game folder it does not build on (the
# ones above it, and any beside it that it does not link) is there as a file
# that stops the compile with a message naming both folders. So an include
# pointing back up the stack is a compile error, like a library header in a
# game file (PlatformOnlyHeaders.cmake).

# Every game folder, whether or not it is a library yet, and the folders
# beside the game whose headers a game folder reaches by the same kind of
# path: the backend service (server/, "server/BackendServer.h"), which only
# the app starts.
set(TK_GAME_FOLDERS audio economy online scoring flow track menus app)
set(TK_SIDE_FOLDERS server)

# The folders `folder` builds on, directly or through another (set by
# tk_game_layer).
function(tk_game_layer_reach folder out)
  get_property(reach GLOBAL PROPERTY TK_REACH_${folder})
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

# Writes into OUT_DIR a stop-header for each header of the folders that
# `folder` may not include.
function(tk_write_layer_stops folder out_dir)
  tk_game_layer_reach(${folder} reach)
  file(REMOVE_RECURSE "${out_dir}")
  file(MAKE_DIRECTORY "${out_dir}")
  set(others "")
  foreach(other IN LISTS TK_GAME_FOLDERS)
    list(APPEND others "src/${other}")
  endforeach()
  list(APPEND others ${TK_SIDE_FOLDERS})
  foreach(path IN LISTS others)
    get_filename_component(other "${path}" NAME)
    get_filename_component(root "${CMAKE_SOURCE_DIR}/${path}" DIRECTORY)
    if(other STREQUAL folder OR other IN_LIST reach OR NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${path}")
      continue()
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${root}" "${CMAKE_SOURCE_DIR}/${path}/*.h")
    foreach(header IN LISTS headers)
      set(TK_HEADER "${header}")
      set(TK_FROM "${folder}")
      set(TK_TO "${path}")
      file(CONFIGURE OUTPUT "${out_dir}/${header}" CONTENT
        "#error \"<@TK_HEADER@> is in @TK_TO@/, which src/@TK_FROM@/ does not build on: a game folder includes only the folders below it that it links (see the layout in README.md)\"\n"
        @ONLY)
    endforeach()
  endforeach()
endfunction()

# Compiles `target` as a source of `folder` is compiled: the folder's
# stop-headers first on the include path (ahead of src/, which every
# library's target carries), then the platform-only headers.
function(tk_compile_as_layer target folder)
  target_include_directories(${target} BEFORE PRIVATE "${CMAKE_BINARY_DIR}/layer-stops/${folder}")
  target_link_libraries(${target} PRIVATE tk_game_rules)
endfunction()

# tk_game_layer(FOLDER [USES LAYER...] [STARTS_SERVER] [PRIVATE_LINKS TARGET...]
#               [EXCLUDE REGEX])
# STARTS_SERVER: the folder links the backend service (tk_server) privately
# and may include its headers.
function(tk_game_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 L "STARTS_SERVER" "EXCLUDE" "USES;PRIVATE_LINKS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  set(reach ${L_USES})
  foreach(used IN LISTS L_USES)
    if(NOT TARGET tk_${used})
      message(FATAL_ERROR "src/${folder}/ builds on src/${used}/, which has no library yet: declare it first")
    endif()
    tk_game_layer_reach(${used} below)
    list(APPEND reach ${below})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY TK_REACH_${folder} ${reach})
  if(L_STARTS_SERVER AND TARGET tk_server)
    set_property(GLOBAL APPEND PROPERTY TK_REACH_${folder} server)
    list(APPEND L_PRIVATE_LINKS tk_server)
  endif()

  tk_write_layer_stops(${folder} "${CMAKE_BINARY_DIR}/layer-stops/${folder}")
  add_library(tk_${folder} STATIC ${sources})
  tk_compile_as_layer(tk_${folder} ${folder})
  set(links "$<LINK_LIBRARY:WHOLE_ARCHIVE,tk_platform>")
  foreach(used IN LISTS L_USES)
    list(APPEND links "$<LINK_LIBRARY:WHOLE_ARCHIVE,tk_${used}>")
  endforeach()
  target_link_libraries(tk_${folder} PUBLIC ${links} PRIVATE ${L_PRIVATE_LINKS})
endfunction()
