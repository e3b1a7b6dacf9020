#!/bin/sh
# Installs every Debian package that building, running and testing the game needs.
# Does nothing when all of them are present already.
set -eu

PKGS="build-essential cmake pkg-config git
libsdl2-dev libcurl4-openssl-dev nlohmann-json3-dev libssl-dev libsimpleini-dev
libvorbis-dev libmpg123-dev libflac-dev libopusfile-dev libstb-dev libsamplerate0-dev libebur128-dev
libboost-dev libsqlite3-dev libpq-dev postgresql
libgtest-dev libgmock-dev libbenchmark-dev
vorbis-tools lame flac opus-tools sox
desktop-file-utils appstream clang libclang-rt-14-dev xvfb xdotool python3
lintian debootstrap man-db systemd systemd-container
emscripten node-acorn chromium"
# npm for web/'s packages: Debian's, unless a Node.js with its own npm is installed.
command -v npm >/dev/null 2>&1 || PKGS="$PKGS npm"

missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

# The browser build's npm packages (jsSHA, and puppeteer-core for its tests), exactly as
# web/package-lock.json pins them; no browser is downloaded (the tests use Debian's).
web_packages() {
    web="$(dirname "$0")/../web"
    [ -d "$web/node_modules/jssha" ] && [ -d "$web/node_modules/puppeteer-core" ] && return 0
    echo "setup: installing web/'s npm packages"
    (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
}

if [ -z "$missing" ]; then
    web_packages
    exit 0
fi

echo "setup: installing$missing"
SUDO=""
if [ "$(id -u)" != "0" ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
        echo "setup: need root or sudo to install:$missing" >&2; exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
web_packages
