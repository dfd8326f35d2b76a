# How the test programs are compiled: what keeps `make test` within a small
# machine's reach. Every test file includes GoogleTest, most include the JSON
# library and a good part of the standard library, and parsing those headers
# again for each of a hundred files is most of the work. So each test program
#   - compiles its files in batches (CMake's unity build): one compiler run
#     parses the headers once for a batch of files;
#   - precompiles the headers that nearly every test file includes.
# Both are target properties and apply to every build type alike, so the
# Release and the sanitized builds compile the same batches.
#
# A batch is one translation unit: two test files of one batch must not both
# define the same name at file scope, in an anonymous namespace or static.
# Give such helpers a name of their own, or put them in the test's namespace.
set(TK_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Test files compiled together in one batch (0: all in one)")

function(tk_test_build target)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_MODE BATCH
    UNITY_BUILD_BATCH_SIZE ${TK_TEST_UNITY_BATCH_SIZE})
  # GCC's -Wsubobject-linkage is meant for types defined in headers, and in
  # a batch every test file is an included one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  target_precompile_headers(${target} PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <algorithm> <functional> <map> <memory> <optional> <string> <unordered_map> <vector>)
endfunction()
