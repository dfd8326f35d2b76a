# Runs the game on a template that keeps cloning itself, under a project
# whose live-object budget is small, and checks that it stops with status 2
# and an error naming the template. No backend: the folder holds no title.
set(ASSETS ${WORK}/assets)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${ASSETS}/scenes ${ASSETS}/templates)
file(COPY ${SOURCE_ASSETS}/l10n DESTINATION ${ASSETS})
file(WRITE ${ASSETS}/project.json "{\"maxLiveObjects\": 3000}")
set(SPAWNER "{\"type\": \"DemoSpawner\", \"itemTemplate\": {\"template\": \"runaway\"}, \"interval\": 0.01, \"lifetime\": 100}")
file(WRITE ${ASSETS}/scenes/runaway.json "{\"objects\": [{\"components\": [${SPAWNER}]}]}")
file(WRITE ${ASSETS}/templates/runaway.json "{\"name\": \"runaway\", \"components\": [${SPAWNER}]}")
execute_process(COMMAND ${EXE} --headless --frames 100000 --assets ${ASSETS} --scene runaway --backend none --data-dir ${WORK}/data
  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 120)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${status}\n${err}")
endif()
set(expected "${ASSETS}/templates/runaway.json: template \"runaway\": building it would pass 3000 live objects")
string(FIND "${err}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "missing error: ${expected}\nstderr was:\n${err}")
endif()
