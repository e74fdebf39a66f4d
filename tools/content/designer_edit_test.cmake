# A designer's edits of hand-owned files in a copy of the content folder: a partner's health
# changed validates and leaves the generator's check green; a broken value, a star at the
# player's start and a level order naming a missing level are each rejected by validate
# with a line naming the file and the field, and the generator's check still passes.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK})

function(edit file from to)
  file(READ ${WORK}/${file} text)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} holds no '${from}' to edit")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  file(WRITE ${WORK}/${file} "${text}")
endfunction()

function(expect_generator_current)
  execute_process(COMMAND ${GENERATOR} --check ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the generator's check failed on a hand-owned edit:\n${out}")
  endif()
endfunction()

# A rejected edit: validate fails and names the file and field.
function(expect_rejected what pattern)
  execute_process(COMMAND ${TOOL} validate ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(rc EQUAL 0 OR NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "validate did not reject ${what} with a line matching '${pattern}' (exit ${rc}):\n${out}")
  endif()
  expect_generator_current()
endfunction()

edit(levels/Level_01.asset.json "\"partnerHealth\": 30" "\"partnerHealth\": 45")
execute_process(COMMAND ${TOOL} validate ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "validate rejected a partner health of 45:\n${out}")
endif()
expect_generator_current()

edit(levels/Level_01.asset.json "\"partnerHealth\": 45" "\"partnerHealth\": \"lots\"")
expect_rejected("a health that is not a number" "levels/Level_01\\.asset\\.json: /partnerConfigs/0/partnerHealth: ")
edit(levels/Level_01.asset.json "\"partnerHealth\": \"lots\"" "\"partnerHealth\": 45")

# The truck's player starts near x = -1.1: a star there is reached before the level begins.
file(READ ${WORK}/levels/Truck_01.asset.json truck)
string(REGEX REPLACE "\"xPosToReach\": [-0-9.]+" "\"xPosToReach\": -1.0" truck "${truck}")
file(WRITE ${WORK}/levels/Truck_01.asset.json "${truck}")
expect_rejected("a star at the start" "levels/Truck_01\\.asset\\.json: /RulesInfo/xPosToReach: ")
file(COPY ${SOURCE}/levels/Truck_01.asset.json DESTINATION ${WORK}/levels)

edit(config/LevelOrder.asset.json "levels/Level_02\"" "levels/Level_2\"")
expect_rejected("an order naming a missing level" "config/LevelOrder\\.asset\\.json: /_levelConfigs/1: level 2 of the order names no level file")
