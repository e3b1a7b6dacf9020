#!/bin/sh
# One browser check of the web build: run.sh SOURCE_DIR WEB_DIR CHECK [PROGRAM] (the
# simulator for the title, dashvane-board for the board). Exits 77
# (CTest's skip) with the reason when Emscripten, Chromium or the npm packages are
# missing; scripts/setup.sh installs them all.
set -eu
src=$1 web=$2 check=$3 sim=${4:-}
missing=""
command -v emcmake >/dev/null 2>&1 || missing="$missing emscripten"
[ -x "${DV_CHROMIUM:-/usr/bin/chromium}" ] || missing="$missing chromium"
[ -d "$src/web/node_modules/puppeteer-core" ] || missing="$missing web/node_modules (npm ci in web/)"
if [ -n "$missing" ]; then
    echo "SKIPPED: the browser tests need$missing (make setup installs them)"
    exit 77
fi
case $check in
build)
    cd "$src"
    WEB_CMAKE_ARGS="-DDV_WERROR=ON" sh scripts/web.sh "$web" 4
    ;;
title)
    # The native frame of the same step, from the headless game in English with an
    # empty save, as the browser's first visit is.
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    LANG=en_US.UTF-8 LC_ALL= "$sim" --frames 121 --every 0 --at 120 --out "$tmp/sim" --save-dir "$tmp/save" >/dev/null
    node "$src/tests/web/test_web.js" "$web" title "$tmp/sim/frame_000120.png" 120
    ;;
board)
    node "$src/tests/web/test_web.js" "$web" board "$sim"
    ;;
*)
    node "$src/tests/web/test_web.js" "$web" "$check"
    ;;
esac
