# scripts/play started from another folder: a relative --screenshot lands in that folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DUVETTA_BUILD_DIR=${BUILD} SDL_VIDEODRIVER=offscreen
                        ${SOURCE}/scripts/play --offscreen --scene demo --frames 1 --size 64x64
                        --screenshot shot.png --data-dir data
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/shot.png OR NOT IS_DIRECTORY ${WORK}/data)
  message(FATAL_ERROR "exit ${rc}; expected shot.png and data/ in ${WORK}:\n${out}\n${err}")
endif()
