# Plays the game scene twice with the built-in player and the same seed, and
# checks that both runs scored, collected coins, laid holders, ended runs
# and agree on the scores and the holders laid. A run still under way at the
# last frame counts with its score so far.
foreach(run a b)
  file(REMOVE_RECURSE ${DATA}/${run})
  execute_process(COMMAND ${EXE} --headless --autoplay --seed 7 --frames ${FRAMES}
      --data-dir ${DATA}/${run} --report ${DATA}/${run}.json
    RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${status}\n${err}")
  endif()
  file(READ ${DATA}/${run}.json report_${run})
endforeach()

foreach(field scores unfinished_run_score coins_collected holders_spawned runs_started runs_ended)
  string(JSON a_${field} GET "${report_a}" ${field})
  string(JSON b_${field} GET "${report_b}" ${field})
  if(NOT "${a_${field}}" STREQUAL "${b_${field}}")
    message(FATAL_ERROR "${field} differs between two runs with one seed: ${a_${field}} vs ${b_${field}}")
  endif()
endforeach()

if(a_holders_spawned LESS 10 OR a_coins_collected LESS 1)
  message(FATAL_ERROR "the run did too little: ${report_a}")
endif()
# The player lapses now and then, as a person does, so runs end.
if(a_runs_ended LESS 2)
  message(FATAL_ERROR "fewer than two runs ended: ${report_a}")
endif()
set(best 0)
if(NOT a_unfinished_run_score STREQUAL "null")
  set(best ${a_unfinished_run_score})
endif()
string(JSON scores_length LENGTH "${report_a}" scores)
if(scores_length GREATER 0)
  math(EXPR last "${scores_length} - 1")
  foreach(i RANGE ${last})
    string(JSON s GET "${report_a}" scores ${i})
    if(s GREATER best)
      set(best ${s})
    endif()
  endforeach()
endif()
if(best LESS 2)
  message(FATAL_ERROR "no run scored more than one hop: ${report_a}")
endif()
