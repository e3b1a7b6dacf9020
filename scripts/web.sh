#!/bin/sh
# Builds the browser version into $1 (default build-web) with Debian's Emscripten.
set -eu
out=${1:-build-web}
jobs=${2:-4}
# The optimiser of em++ runs on Node and needs Debian's acorn module.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_PATH
if [ ! -f "$out/CMakeCache.txt" ]; then
    # shellcheck disable=SC2086
    emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release ${WEB_CMAKE_ARGS:-}
fi
cmake --build "$out" -j "$jobs"
