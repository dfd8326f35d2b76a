# Runs the game on a broken scene and checks that it exits with status 2 and
# names each error with the file and the JSON pointer.
execute_process(COMMAND ${EXE} --headless --frames 1 --scene-file ${SCENE} --data-dir ${DATA}
  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${status}\n${err}")
endif()
foreach(expected
    "${SCENE}: /objects/0/components/1/type: unknown component type \"NoSuchComponent\""
    "${SCENE}: /objects/1/components/0/interval: expected a number")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing error: ${expected}\nstderr was:\n${err}")
  endif()
endforeach()
string(FIND "${err}" "${SCENE}: /objects/1/components/0/anchor: dangling reference: no object with id \"nowhere\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "missing the dangling reference error\nstderr was:\n${err}")
endif()
