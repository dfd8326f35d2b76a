# Two starts of the game on one fresh data directory, each against its own
# embedded backend on that directory's database. The first signs in with a
# new device id, gets its display-name window and names itself; the second
# signs in to the same account, keeps the name and never sees the window.
# The device id is kept readable by its owner only and never printed. And
# two fresh starts with one seed play the same runs.
file(REMOVE_RECURSE ${DATA})
foreach(run first second)
  execute_process(COMMAND ${EXE} --headless --autoplay --seed 7 --frames ${FRAMES}
      --data-dir ${DATA} --report ${DATA}/${run}.json
    RESULT_VARIABLE status ERROR_VARIABLE err_${run} OUTPUT_VARIABLE out_${run})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${run} start exited with ${status}\n${err_${run}}")
  endif()
  file(READ ${DATA}/${run}.json report)
  set(report_${run} "${report}")
  string(JSON signed_in GET "${report}" online signed_in)
  string(JSON name_${run} GET "${report}" online display_name)
  if(NOT signed_in)
    message(FATAL_ERROR "the ${run} start did not sign in: ${report}\n${err_${run}}")
  endif()
endforeach()

# Every coin picked up reaches the balance, the unfinished last run's
# included, and each start adds its own; the first start also collects the
# daily reward (20 to 50 coins, in fives), which the second, within its six
# hours, cannot. The best is the best run's score.
string(JSON coins GET "${report_first}" coins_collected)
string(JSON coins_second GET "${report_second}" coins_collected)
string(JSON rewards_first GET "${report_first}" menus rewards)
string(JSON rewards_second GET "${report_second}" menus rewards)
string(JSON first_balance GET "${report_first}" online balance_end)
string(JSON second_balance GET "${report_second}" online balance_end)
math(EXPR reward "${first_balance} - ${coins}")
math(EXPR reward_fives "${reward} % 5")
math(EXPR both "${first_balance} + ${coins_second}")
if(NOT rewards_first EQUAL 1 OR NOT rewards_second EQUAL 0 OR reward LESS 20 OR reward GREATER 50
   OR NOT reward_fives EQUAL 0 OR NOT second_balance EQUAL both)
  message(FATAL_ERROR "balances ${first_balance} then ${second_balance} for ${coins} and ${coins_second} coins"
    " and ${rewards_first} then ${rewards_second} rewards")
endif()
set(best 0)
string(JSON count LENGTH "${report_first}" scores)
if(count EQUAL 0)
  message(FATAL_ERROR "no run ended in ${FRAMES} frames: the best is not checked")
endif()
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON score GET "${report_first}" scores ${i})
  if(score GREATER best)
    set(best ${score})
  endif()
endforeach()
string(JSON my_best GET "${report_first}" online my_best)
if(NOT my_best EQUAL best)
  message(FATAL_ERROR "my_best is ${my_best}, the best run scored ${best}")
endif()

if(NOT name_first MATCHES "^Autoplay-[0-9a-f]+$")
  message(FATAL_ERROR "the first start chose no name of its own: '${name_first}'")
endif()
if(NOT name_second STREQUAL name_first)
  message(FATAL_ERROR "the second start is another account or chose again: '${name_first}' then '${name_second}'")
endif()
# Toasts go to stderr in headless runs: the first start says the name is
# made, the second says nothing at all.
if(NOT err_first MATCHES "toast: 계정 생성에 성공했습니다.")
  message(FATAL_ERROR "the first start did not make its name:\n${err_first}")
endif()
if(err_second MATCHES "toast:")
  message(FATAL_ERROR "the second start showed a message:\n${err_second}")
endif()

file(READ ${DATA}/device-id id)
string(STRIP "${id}" id)
if(NOT id MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "the device id file holds no id")
endif()
string(LENGTH "${id}" length)
if(NOT length EQUAL 32)
  message(FATAL_ERROR "the device id is ${length} hex digits, not 32")
endif()
execute_process(COMMAND stat -c %a ${DATA}/device-id OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "600")
  message(FATAL_ERROR "the device id file has mode ${mode}, not 600")
endif()
foreach(run first second)
  string(FIND "${out_${run}}${err_${run}}" "${id}" printed)
  if(NOT printed EQUAL -1)
    message(FATAL_ERROR "the ${run} start printed the device id")
  endif()
endforeach()

# A second fresh start with the same seed plays the same runs: each reply
# reaches the game in the frame after its request, whatever the network did.
# (Without a backend nobody signs in, and play asks for sign-in first.)
file(REMOVE_RECURSE ${DATA}-again)
execute_process(COMMAND ${EXE} --headless --autoplay --seed 7 --frames ${FRAMES}
    --data-dir ${DATA}-again --report ${DATA}-again.json
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the second fresh start exited with ${status}\n${err}")
endif()
file(READ ${DATA}-again.json again)
file(READ ${DATA}/first.json online)
foreach(field scores holders_spawned coins_collected)
  string(JSON a GET "${online}" ${field})
  string(JSON b GET "${again}" ${field})
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${field} differs between two fresh starts with one seed: ${a} vs ${b}")
  endif()
endforeach()
