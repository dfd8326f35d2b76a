# Runs the game (through LAUNCHER, if given) with the given arguments and checks that it exits with 0 and
# writes a PNG of the expected size to OUT.
file(REMOVE ${OUT})
separate_arguments(args UNIX_COMMAND "${ARGS}")
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND ${launcher} ${EXE} ${args} --screenshot ${OUT} --data-dir ${DATA}
  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "expected exit status 0, got ${status}\n${err}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot written to ${OUT}\n${err}")
endif()
# PNG signature, then the IHDR chunk: width and height as 32-bit big-endian.
file(READ ${OUT} header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 8 width)
string(SUBSTRING "${header}" 40 8 height)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width STREQUAL "${WIDTH_HEX}" OR NOT height STREQUAL "${HEIGHT_HEX}")
  message(FATAL_ERROR "${OUT} is not a ${WIDTH_HEX} x ${HEIGHT_HEX} PNG (header ${header})")
endif()
