# Writes, into OUT_DIR, one header for every header of the libraries that
# only src/platform/ may use, each stopping the compile with a message. A
# target that puts OUT_DIR on its include path (as -I, searched before the
# system directories) cannot include any of them, by any spelling the
# system directories offer: <SDL2/SDL_events.h> as well as <SDL2/SDL.h>.

# Library header folders, as they sit in a system include directory.
set(TK_PLATFORM_ONLY_DIRS SDL2 epoxy GL EGL GLES GLES2 GLES3 KHR bullet stb curl fontconfig freetype2)
# Single headers, and the names the libraries' own include flags would make
# reachable without a folder (<SDL.h>, <ft2build.h>, <btBulletDynamicsCommon.h>).
set(TK_PLATFORM_ONLY_FILES
  fftw3.h httplib.h sqlite3.h sqlite3ext.h ft2build.h SDL.h SDL_opengl.h
  btBulletDynamicsCommon.h btBulletCollisionCommon.h stb_image.h stb_image_write.h stb_truetype.h)

function(tk_write_platform_only_headers OUT_DIR)
  set(headers ${TK_PLATFORM_ONLY_FILES})
  foreach(root IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS TK_PLATFORM_ONLY_DIRS)
      if(IS_DIRECTORY "${root}/${dir}")
        file(GLOB_RECURSE found RELATIVE "${root}" "${root}/${dir}/*")
        list(APPEND headers ${found})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  foreach(header IN LISTS headers)
    set(TK_HEADER "${header}")
    file(CONFIGURE OUTPUT "${OUT_DIR}/${header}" CONTENT
      "#error \"<@TK_HEADER@> is a library header: only src/platform/ may include it; reach the library through a platform class\"\n"
      @ONLY)
  endforeach()
endfunction()
