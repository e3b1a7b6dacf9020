#!/bin/sh
# Builds the Debian packages (dashvane, dashvane-board and their -dbgsym) from a Release
# build in BUILD_DIR, configured on first use with Debian's own compiler and linker flags
# (hardening, -g for the debug symbols), and prints the package files it made.
# deb.sh <source dir> <build dir> <jobs>
set -eu
SRC=$(cd "$1" && pwd)
mkdir -p "$2"
BUILD=$(cd "$2" && pwd)
JOBS=${3:-$(nproc)}

# Debian's flags are taken when the tree is first configured; the options every time, so
# a tree configured otherwise is put right.
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    # dpkg-buildflags outside a source package maps the working folder away in the debug
    # information, so it runs from the sources.
    cd "$SRC"
    CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
    CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
    CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
    # Debian's default links with relro; bind now makes the whole table read-only too.
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now"
    export CFLAGS CXXFLAGS LDFLAGS
fi
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DDV_TESTS=OFF -DDV_BENCH=OFF -DDV_SANITIZE=OFF \
      -DDV_GAME_BINDIR=games >"$BUILD/configure.log" 2>&1 || { cat "$BUILD/configure.log"; exit 1; }
cmake --build "$BUILD" -j "$JOBS"
rm -rf "$BUILD/packages"
(cd "$BUILD" && cpack -G DEB >cpack.log 2>&1) || { cat "$BUILD/cpack.log"; exit 1; }
ls "$BUILD"/packages/*.deb "$BUILD"/packages/*.ddeb
