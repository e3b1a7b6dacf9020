# The browser build (make web): the whole game compiled by Emscripten into build-web/,
# on the web backend (src/platform/web/) instead of SDL. The native build checks the
# layers; here every game library is one archive. Nothing of the player's own music is
# decoded (no Vorbis or MPEG decoder in the browser build), the leaderboard goes through
# the browser's fetch and its SHA-1 through Web Crypto.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
add_compile_options(-Wall -Wextra -Wshadow -Wmissing-declarations)
option(DV_WERROR "Treat compiler warnings as errors" OFF)
if(DV_WERROR)
  add_compile_options(-Werror)
endif()

# Header-only libraries come from the system's include folder, which as a whole must not
# be seen by the cross compiler (its C library is the host's): each gets a link of its own.
set(DV_WEB_INC ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${DV_WEB_INC})
foreach(h nlohmann stb SimpleIni.h ConvertUTF.h)
  if(EXISTS /usr/include/${h} AND NOT EXISTS ${DV_WEB_INC}/${h})
    file(CREATE_LINK /usr/include/${h} ${DV_WEB_INC}/${h} SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS ${DV_WEB_INC}/nlohmann OR NOT EXISTS ${DV_WEB_INC}/SimpleIni.h OR NOT EXISTS ${DV_WEB_INC}/stb)
  message(FATAL_ERROR "web build: nlohmann-json3-dev, libsimpleini-dev and libstb-dev are needed (make setup)")
endif()
include_directories(SYSTEM ${DV_WEB_INC})
# std::bit_cast, which libc++ 14 lacks, for every source.
add_compile_options(-include ${CMAKE_SOURCE_DIR}/src/platform/web/compat.h)

file(GLOB_RECURSE DV_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(DV_EMBED_CPP ${CMAKE_BINARY_DIR}/generated/embedded_data.cpp)
set(DV_EMBED_STAMP ${CMAKE_BINARY_DIR}/generated/embedded_data.stamp)
add_custom_command(
  OUTPUT ${DV_EMBED_STAMP}
  BYPRODUCTS ${DV_EMBED_CPP}
  COMMAND ${CMAKE_COMMAND} -DDATA_DIR=${CMAKE_SOURCE_DIR}/data -DOUT=${DV_EMBED_CPP}
          -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${DV_EMBED_STAMP}
  DEPENDS ${DV_DATA_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
  COMMENT "Embedding data/")
add_custom_target(dv_embed DEPENDS ${DV_EMBED_STAMP})

# The shared platform code without the parts the browser does instead: the decoders of
# the player's music, libcurl's client, libcrypto's digest and the worker threads (the
# start-up jobs and the background file writer).
file(GLOB DV_PLATFORM_SRC CONFIGURE_DEPENDS src/platform/*.cpp)
list(REMOVE_ITEM DV_PLATFORM_SRC ${CMAKE_SOURCE_DIR}/src/platform/decode.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/http.cpp ${CMAKE_SOURCE_DIR}/src/platform/digest.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/tasks.cpp ${CMAKE_SOURCE_DIR}/src/platform/file_writer.cpp)
file(GLOB DV_PLATFORM_WEB_SRC CONFIGURE_DEPENDS src/platform/web/*.cpp)
set(DV_GAME_SRC)
foreach(d core art present theme road track input audio progress driving traffic net race screens game)
  file(GLOB s CONFIGURE_DEPENDS src/${d}/*.cpp)
  list(APPEND DV_GAME_SRC ${s})
endforeach()
file(GLOB DV_RASTER_SRC CONFIGURE_DEPENDS src/platform/gfx*.cpp src/platform/sprites.cpp src/present/filter.cpp
     src/audio/mixer.cpp src/audio/voice.cpp)
set_source_files_properties(${DV_RASTER_SRC} PROPERTIES COMPILE_OPTIONS -O3)

add_library(dv_web_game OBJECT ${DV_EMBED_CPP} ${DV_PLATFORM_SRC} ${DV_PLATFORM_WEB_SRC} ${DV_GAME_SRC})
add_dependencies(dv_web_game dv_embed)
target_include_directories(dv_web_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
# jsSHA from the npm packages of web/ (make setup installs them), bundled before the
# backend's helpers.
set(DV_JSSHA ${CMAKE_SOURCE_DIR}/web/node_modules/jssha/dist/sha1.js)
if(NOT EXISTS ${DV_JSSHA})
  message(FATAL_ERROR "web build: ${DV_JSSHA} is missing (make setup installs web/'s npm packages)")
endif()
set(DV_WEB_JS ${CMAKE_SOURCE_DIR}/src/platform/web/shell.js)
function(dv_web_program name)
  add_executable(${name} src/main_web.cpp ${ARGN} $<TARGET_OBJECTS:dv_web_game>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
  target_link_options(${name} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
    -sENVIRONMENT=web -sFILESYSTEM=1 -lidbfs.js -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    "SHELL:--pre-js ${DV_JSSHA}" "SHELL:--pre-js ${DV_WEB_JS}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${DV_WEB_JS};${DV_JSSHA}")
  set_target_properties(${name} PROPERTIES SUFFIX ".js")
endfunction()

# The player's page.
dv_web_program(dashvane)
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
# The tests' page: the same game with a probe they read it through and the autopilot.
dv_web_program(dashvane_probe web/probe.cpp tools/support/autopilot.cpp tools/support/digest.cpp)
file(READ ${CMAKE_SOURCE_DIR}/web/index.html DV_PAGE)
string(REPLACE "dashvane.js" "dashvane_probe.js" DV_PAGE "${DV_PAGE}")
file(WRITE ${CMAKE_BINARY_DIR}/probe.html.tmp "${DV_PAGE}")
file(COPY_FILE ${CMAKE_BINARY_DIR}/probe.html.tmp ${CMAKE_BINARY_DIR}/probe.html ONLY_IF_DIFFERENT)
