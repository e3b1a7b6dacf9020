#!/bin/sh
# Builds the Debian packages (scripts/deb.sh) and checks them as a distribution would:
# lintian without errors or warnings on each, the metainfo without a single note, the
# desktop entry valid, the unit clean under systemd-analyze verify, the programs stripped
# with their symbols in the matching -dbgsym package, library dependencies present, and
# one version throughout. Prints the sizes.
# deb_check.sh <source dir> <release build dir> [jobs]
set -u
SRC=$1
BUILD=$2
JOBS=${3:-4}
fail=0
bad() { echo "FAIL: $*"; fail=1; }

mkdir -p "$BUILD"
sh "$SRC/scripts/deb.sh" "$SRC" "$BUILD" "$JOBS" >"$BUILD/deb.log" 2>&1 || { cat "$BUILD/deb.log"; echo "FAIL: make deb"; exit 1; }
tail -n 4 "$BUILD/deb.log"
pkgdir=$(cd "$BUILD/packages" && pwd)
game=$(ls "$pkgdir"/dashvane_*.deb)
board=$(ls "$pkgdir"/dashvane-board_*.deb)

# lintian exits non-zero on errors only; a warning fails here too. The -dbgsym packages
# are checked as well.
for p in "$game" "$board" "$pkgdir"/*.ddeb; do
    out=$(lintian --display-level ">=pedantic" --tag-display-limit 0 "$p" 2>&1 | grep -v '^running with root privileges')
    echo "lintian $(basename "$p"):"
    [ -n "$out" ] && echo "$out" | sed 's/^/  /'
    echo "$out" | grep -q '^[EW]: ' && bad "lintian reports errors or warnings on $(basename "$p")"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for p in "$pkgdir"/*.deb "$pkgdir"/*.ddeb; do dpkg-deb -x "$p" "$work/root"; done
root=$work/root
id=com.krellogames.dashvane

# The installed tree as a software centre reads it: metainfo, desktop entry and icons.
out=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1)
echo "appstreamcli validate-tree: $out"
echo "$out" | grep -qE '^ *[EWIP]: ' && bad "appstreamcli has notes on the installed tree"
[ -f "$root/usr/share/metainfo/$id.metainfo.xml" ] || bad "no metainfo $id.metainfo.xml"
out=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1)
[ -n "$out" ] && bad "desktop entry: $out"

# The unit against the packaged tree and this machine's own system units.
mkdir -p "$work/sd/lib/systemd" "$work/sd/usr"
cp -a /lib/systemd/system "$work/sd/lib/systemd/"
cp -a "$root/lib/systemd/system/dashvane-board.service" "$work/sd/lib/systemd/system/"
cp -a "$root/usr/sbin" "$root/usr/share" "$work/sd/usr/"
out=$(MANPATH=$work/sd/usr/share/man systemd-analyze verify --root="$work/sd" /lib/systemd/system/dashvane-board.service 2>&1)
rc=$?
echo "systemd-analyze verify: rc $rc${out:+, $out}"
[ $rc -ne 0 ] || [ -n "$out" ] && bad "systemd-analyze verify on dashvane-board.service"

# Stripped, and the -dbgsym package holds the symbols of exactly this build.
for bin in usr/games/dashvane usr/sbin/dashvane-board; do
    f=$root/$bin
    readelf -S "$f" | grep -qE '\.(symtab|debug_info)' && bad "$bin is not stripped"
    bid=$(readelf -n "$f" | sed -n 's/.*Build ID: //p')
    dbg=$root/usr/lib/debug/.build-id/$(echo "$bid" | cut -c1-2)/$(echo "$bid" | cut -c3-).debug
    if [ -z "$bid" ] || [ ! -f "$dbg" ]; then
        bad "$bin: no debug file for build id '$bid'"
    elif ! readelf -S "$dbg" 2>/dev/null | grep -q '\.debug_info'; then
        bad "$bin: $dbg holds no debug information"
    fi
done

deps() { dpkg-deb -f "$1" Depends; }
for lib in libsdl2-2.0-0 libcurl4 libvorbisfile3 libmpg123-0; do
    deps "$game" | grep -q "$lib" || bad "dashvane does not depend on $lib: $(deps "$game")"
done
deps "$board" | grep -q libsqlite3-0 || bad "dashvane-board does not depend on libsqlite3-0: $(deps "$board")"
dpkg-deb -c "$game" | grep -q 'dashvane-board' && bad "the game's package holds the service"

# One version: the packages', the game's own, the changelog's and the metainfo's newest.
v=$(dpkg-deb -f "$game" Version)
[ "$(dpkg-deb -f "$board" Version)" = "$v" ] || bad "the two packages differ in version"
"$root/usr/games/dashvane" --version | grep -q "^dashvane $v " || bad "dashvane --version is not $v"
zcat "$root/usr/share/doc/dashvane/changelog.gz" | head -n 1 | grep -q "^dashvane ($v)" || bad "changelog does not start at $v"
grep -q "<release version=\"$v\"" "$root/usr/share/metainfo/$id.metainfo.xml" || bad "metainfo has no release $v"

for p in "$game" "$board"; do
    echo "$(basename "$p"): $(stat -c %s "$p") bytes, installed $(dpkg-deb -f "$p" Installed-Size) KiB"
done
for p in "$pkgdir"/*.ddeb; do echo "$(basename "$p"): $(stat -c %s "$p") bytes"; done
echo "usr/games/dashvane stripped: $(stat -c %s "$root/usr/games/dashvane") bytes"
echo "usr/sbin/dashvane-board stripped: $(stat -c %s "$root/usr/sbin/dashvane-board") bytes"
[ $fail -eq 0 ] && echo "packages: ok"
exit $fail
