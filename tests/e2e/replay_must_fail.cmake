# Replays a recording with one digest changed and passes only when the simulator exits
# non-zero naming that frame and part: a replay that cannot fail proves nothing.
# -DSIM=<dashvane_sim> -DREC=<recording> -DFRAME=<digest frame> -DPART=<part> -DWORK=<folder>
file(READ ${REC} text)
string(REGEX REPLACE "\n${FRAME} digest ([^\n]*)${PART}=[0-9a-f]+" "\n${FRAME} digest \\1${PART}=0123456789abcdef"
       changed "${text}")
if(changed STREQUAL text)
  message(FATAL_ERROR "${REC} has no ${PART} digest at frame ${FRAME}")
endif()
file(MAKE_DIRECTORY ${WORK})
set(bad ${WORK}/changed.rec)
file(WRITE ${bad} "${changed}")
execute_process(COMMAND ${SIM} --replay ${bad} --out ${WORK}/frames RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the changed recording replayed with exit code 0")
endif()
if(NOT err MATCHES "FAILED at frame ${FRAME}: ${PART} differs")
  message(FATAL_ERROR "the failure does not name frame ${FRAME} and ${PART}")
endif()
