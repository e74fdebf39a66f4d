# scripts/play started from another folder: a relative --screenshot and --data-dir land in
# that folder. (The game is the one this build made; the test does not build. The exit
# status is not checked: under LeakSanitizer the GL driver's own leaks fail offscreen runs.)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DUVETTA_BUILD_DIR=${BUILD} DUVETTA_NO_BUILD=1 SDL_VIDEODRIVER=offscreen
                        ${SOURCE}/scripts/play --offscreen --scene demo --frames 1 --size 64x64
                        --screenshot shot.png --data-dir data
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT EXISTS ${WORK}/shot.png OR NOT EXISTS ${WORK}/data/prefs.sqlite)
  message(FATAL_ERROR "exit ${rc}; expected shot.png and data/prefs.sqlite in ${WORK}:\n${out}\n${err}")
endif()
