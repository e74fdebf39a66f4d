# `duvetta --headless --seconds 5` on a fresh data folder: the start scene's loader loads
# the scene of level configuration 0, whose roster picks the first character; the store then
# holds exactly the keys of that path (the room, bare, stores its empty upgrade record). A player
# build writes no debug key; --debug (a test build) offers the level buttons.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${APP} --headless --seconds 5 --data-dir ${DATA} --dump-prefs
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}:\n${out}\n${err}")
endif()
set(expected "LAST_LEVEL_CONFIG = int 0\nLEVEL_RESTARTED = int 0\nPLAYER_SELECTED_CHARACTER = string Boy_Leo\nROOMS_UPGRADE_DATA = string {\"BoughtUpgradesIDs\":[]}\nfirstLaunch = int 0\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "store after the run:\n${out}\nexpected:\n${expected}\nlog:\n${err}")
endif()
if(err MATCHES "[Ee]rror|[Ww]arning")
  message(FATAL_ERROR "the run logged problems:\n${err}")
endif()
execute_process(COMMAND ${APP} --headless --frames 3 --data-dir ${DATA} --debug --dump-prefs
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^DEBUG_SCROLL_LEVELS = int 1\n")
  message(FATAL_ERROR "--debug: exit ${rc}, store:\n${out}\n${err}")
endif()
