# Installs the build into a staging folder as a package would, validates the desktop entry
# and the AppStream metainfo, and starts the installed game from another folder.
# -DBUILD=<build folder> -DWORK=<folder>
file(REMOVE_RECURSE ${WORK})
set(ENV{DESTDIR} ${WORK}/pkg)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed:\n${out}${err}")
endif()
set(root ${WORK}/pkg/usr)
set(id com.krellogames.dashvane)
foreach(f bin/dashvane share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml
          share/icons/hicolor/16x16/apps/${id}.png share/icons/hicolor/256x256/apps/${id}.png)
  if(NOT EXISTS ${root}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND desktop-file-validate ${root}/share/applications/${id}.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "desktop entry does not validate:\n${out}${err}")
endif()
execute_process(COMMAND appstreamcli validate --no-net ${root}/share/metainfo/${id}.metainfo.xml
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "metainfo does not validate:\n${out}${err}")
endif()
# From a folder that holds nothing of the game: its data are inside the binary.
file(MAKE_DIRECTORY ${WORK}/elsewhere)
execute_process(COMMAND ${root}/bin/dashvane --version WORKING_DIRECTORY ${WORK}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^dashvane [0-9]+\\.[0-9]+\\.[0-9]+ \\(build [0-9]+\\)")
  message(FATAL_ERROR "installed game does not report its version: ${rc} ${out}${err}")
endif()
execute_process(COMMAND ${root}/bin/dashvane --help WORKING_DIRECTORY ${WORK}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
foreach(opt --fullscreen --scale --lang --save-dir --dev-log)
  if(NOT out MATCHES "${opt}")
    message(FATAL_ERROR "--help does not list ${opt}")
  endif()
endforeach()
# And the game itself, in a window of a virtual X server, from that folder.
execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_in_xvfb.sh ${root}/bin/dashvane ${WORK}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE xout ERROR_VARIABLE xerr)
if(rc EQUAL 77)
  message("${xout}")
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed game did not run in a window:\n${xout}${xerr}")
else()
  message("ran in a window: ${xout}")
endif()
message("installed, validated and started: ${out}")
