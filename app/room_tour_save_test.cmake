# `--screenshot-rooms --data-dir D` shows D's save but leaves its coin grant and purchases out
# of it: the store after the tour is the store before it.
file(REMOVE_RECURSE ${DATA})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{ALSOFT_DRIVERS} null)
execute_process(COMMAND ${APP} --headless --frames 2 --level 4 --data-dir ${DATA} --dump-prefs
                RESULT_VARIABLE rc OUTPUT_VARIABLE before ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT before MATCHES "\"LevelForPlayer\":4")
  message(FATAL_ERROR "setting up the save: exit ${rc}\n${before}\n${err}")
endif()
execute_process(COMMAND ${APP} --offscreen --size 90x160 --screenshot-rooms ${SHOTS} --data-dir ${DATA}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" MATCHES "modern_all.png")
  message(FATAL_ERROR "the room tour: exit ${rc}\n${out}\n${err}")
endif()
execute_process(COMMAND ${APP} --headless --frames 2 --level 4 --data-dir ${DATA} --dump-prefs
                RESULT_VARIABLE rc OUTPUT_VARIABLE after ERROR_VARIABLE err)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the store changed across the room tour:\nbefore:\n${before}\nafter:\n${after}")
endif()
