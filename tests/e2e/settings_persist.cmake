# Changes a setting on every settings screen from the title, then starts a second game on
# that save folder: it must start with every change, and a third game races with the
# rebound gas key.
# -DSIM=<dashvane_sim> -DSCRIPT=<settings_change.script> -DWORK=<folder>
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${SIM} --save-dir ${WORK}/save --settings --script ${SCRIPT} --frames 356 --every 0
                        --out ${WORK}/first
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "screens visited: title@0 options@[0-9]+ controls@[0-9]+ options@[0-9]+ profile@[0-9]+ name_entry@[0-9]+ profile@[0-9]+ options@[0-9]+ audio@[0-9]+ options@[0-9]+ video@[0-9]+ options@[0-9]+")
  message(FATAL_ERROR "the settings run did not visit every screen:\n${out}${err}")
endif()
string(REGEX MATCH "setting lang ([0-9])" _ "${out}")
math(EXPR want_lang "(${CMAKE_MATCH_1} + 1) % 3")

execute_process(COMMAND ${SIM} --save-dir ${WORK}/save --settings --frames 1 --every 0 --out ${WORK}/second
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the second game failed:\n${err}")
endif()
foreach(line "lang ${want_lang}" "devmode 1" "name ACE" "scale 2" "fullscreen 1" "filter 1" "filter_amt 0.7"
             "music 1" "music_choice 2" "vol_music 0.5" "sfx 0" "k_gas 65" "k_brake 88")
  if(NOT out MATCHES "setting ${line}\n")
    message(FATAL_ERROR "the second game did not start with '${line}'")
  endif()
endforeach()

# The stock gas key no longer drives; the rebound one does.
foreach(key Z A)
  file(WRITE ${WORK}/gas_${key}.script "1 press ${key}\n")
  execute_process(COMMAND ${SIM} --save-dir ${WORK}/save --race 0 0 1 --script ${WORK}/gas_${key}.script
                          --frames 420 --every 0 --out ${WORK}/race_${key}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${key}: ${out}")
  string(REGEX MATCH "player speed: ([0-9]+)" _ "${out}")
  set(speed ${CMAKE_MATCH_1})
  if(NOT rc EQUAL 0 OR speed STREQUAL "")
    message(FATAL_ERROR "the race with ${key} held failed:\n${out}${err}")
  endif()
  if(key STREQUAL "Z" AND speed GREATER 0)
    message(FATAL_ERROR "the stock gas key still drives after the rebinding")
  elseif(key STREQUAL "A" AND speed LESS 3000)
    message(FATAL_ERROR "the rebound gas key did not drive the car")
  endif()
endforeach()
