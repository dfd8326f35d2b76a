# Runs the game where fontconfig knows no fonts: start-up must stop with
# status 2 and name the missing font.
file(WRITE ${DATA}/fonts.conf "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env FONTCONFIG_FILE=${DATA}/fonts.conf
    ${EXE} --offscreen --frames 1 --scene lookdev --data-dir ${DATA}
  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${status}\n${err}")
endif()
string(FIND "${err}" "NanumSquareRound is not installed (Debian package fonts-nanum)" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the message does not name the missing font:\n${err}")
endif()
