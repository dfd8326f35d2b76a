# Runs the synthesiser into OUT and compares every clip with REFERENCE.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${SYNTH}" "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "synthesiser failed with ${status}")
endif()
foreach(name IN LISTS NAMES)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${name}.wav" "${REFERENCE}/${name}.wav"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name}.wav differs between two runs")
  endif()
endforeach()
