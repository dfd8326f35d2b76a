# How the test and benchmark programs are compiled: what keeps `make test`
# within a small machine's reach. Every test file includes GoogleTest, most
# include the JSON library and a good part of the standard library, and
# parsing those headers and compiling their templates again for each of a
# hundred files is most of the work. So these programs
#   - compile their files in batches (CMake's unity build): one compiler run
#     parses the headers and instantiates their templates once for a batch;
#   - precompile the headers that nearly every test file includes.
# Both are target properties and apply to every build type alike, so the
# Release and the sanitized builds compile the same batches. (`make test`
# also builds the libraries in batches, with -DCMAKE_UNITY_BUILD=ON.)
#
# A batch is one translation unit: two files of one batch must not both
# define the same name at file scope, in an anonymous namespace or static.
# Give such helpers a name of their own.
set(TK_UNITY_BATCH_SIZE 8 CACHE STRING "Files compiled together in one batch of a test program (0: all in one)")

set(TK_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
  <algorithm> <functional> <map> <memory> <optional> <string> <unordered_map> <vector>)

# tk_batched_build(target [header...]): compile `target` in batches, with the
# given headers precompiled. In the sanitized build a test program's own code
# is optimised with -Og instead of the build's -O1: the checks are the same,
# a fifth less compile time for the test programs, and the code they test
# (the game's and the server's libraries) keeps -O1.
function(tk_batched_build target)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_MODE BATCH
    UNITY_BUILD_BATCH_SIZE ${TK_UNITY_BATCH_SIZE})
  if(ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
  if(TK_SANITIZE)
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()
