# Plays the game scene through its screens with the built-in player, twice
# with one seed on fresh data directories, and checks that the menus were
# used as a person would: several plays, a character bought through the
# confirmation, the daily reward collected, an advertisement shown, and the
# same figures both times.
foreach(run a b)
  file(REMOVE_RECURSE ${DATA}/${run})
  execute_process(COMMAND ${EXE} --headless --autoplay --seed 7 --frames ${FRAMES}
      --data-dir ${DATA}/${run} --report ${DATA}/${run}.json
    RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${status}\n${err}")
  endif()
  file(READ ${DATA}/${run}.json report_${run})
  string(JSON menus_${run} GET "${report_${run}}" menus)
endforeach()

if(NOT menus_a STREQUAL menus_b)
  message(FATAL_ERROR "the menus differ between two runs with one seed:\n${menus_a}\n${menus_b}")
endif()
string(JSON plays GET "${menus_a}" plays)
string(JSON rewards GET "${menus_a}" rewards)
string(JSON ads GET "${menus_a}" interstitials_shown)
string(JSON bought LENGTH "${menus_a}" purchases)
if(plays LESS 3 OR bought LESS 1 OR rewards LESS 1 OR ads LESS 1)
  message(FATAL_ERROR "the built-in player did not go through the menus: ${menus_a}")
endif()
