# Replays the cup run from the title with its save kept, then starts a second game on that
# folder: it must load the run's table entry, its goal and the stages it drove, and show
# the entry on the high-score screen.
# -DSIM=<dashvane_sim> -DREC=<cup_run.rec> -DSCRIPT=<show_scores.script> -DWORK=<folder>
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${SIM} --replay ${REC} --save-dir ${WORK}/save --out ${WORK}/run
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "matches: [0-9]+ frames")
  message(FATAL_ERROR "the cup run did not replay:\n${out}${err}")
endif()
execute_process(COMMAND ${SIM} --save-dir ${WORK}/save --progress --script ${SCRIPT} --frames 40 --at 39
                        --every 0 --out ${WORK}/second
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the second game failed:\n${err}")
endif()
foreach(line "cup 0 top 1: ACE [0-9]+ goal 4 vehicle 0" "cup 0 goals seen: E\n"
             "cup 0 stages driven: 0 2 5 9 14\n" "screens visited: title@0 scores@[0-9]+")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "the second game did not show '${line}'")
  endif()
endforeach()
if(NOT EXISTS ${WORK}/second/frame_000039.png)
  message(FATAL_ERROR "no frame of the high-score screen")
endif()
