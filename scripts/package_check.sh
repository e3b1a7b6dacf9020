#!/bin/sh
# The packages on a fresh Debian 12: debootstraps a minimal tree into a temporary folder
# from this machine's own Debian sources, installs the game's package with
# `apt install ./dashvane_*.deb`, starts the installed game as a player under Xvfb from a
# folder that holds nothing of it until it has presented frames, asks for its version and
# manual, removes it and checks that no file of it is left; then the leaderboard
# service's package: its key, the tree booted with systemd-nspawn so that systemd runs the
# service (a signed report stored, no root, no capabilities), and a purge that leaves
# nothing. Needs root and systemd-nspawn; takes a few minutes.
# package_check.sh <packages folder> <log file>   (KEEP=1 keeps the tree)
set -eu
PKGS=$(cd "$1" && pwd)
LOG=$2
SRC=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" = 0 ] || { echo "package-check: needs root (debootstrap, chroot)"; exit 1; }
for t in debootstrap systemd-nspawn; do
    command -v $t >/dev/null || { echo "package-check: $t is not installed (make setup)"; exit 1; }
done
ls "$PKGS"/dashvane_*.deb "$PKGS"/dashvane-board_*.deb >/dev/null

TMP=$(mktemp -d /tmp/dashvane-package-check.XXXXXX)
ROOT=$TMP/root
# The whole run goes to the log; the terminal (fd 9) gets the outcome.
exec 9>&1
exec > "$LOG" 2>&1 </dev/null
cleanup() {
    rc=$?
    umount "$ROOT/proc" 2>/dev/null || true
    if [ "${KEEP:-0}" = 1 ]; then echo "tree kept in $ROOT"; else rm -rf "$TMP"; fi
    if [ $rc = 0 ]; then
        echo "package-check: ok (log: $LOG)" >&9
    else
        tail -n 25 "$LOG" >&9
        echo "package-check: FAILED (log: $LOG)" >&9
    fi
}
trap cleanup EXIT
step() { echo; echo "=== $*"; }
fail() { echo "FAIL: $*"; exit 1; }
in_tree() { chroot "$ROOT" "$@"; }
as_player() { chroot "$ROOT" runuser -l player -c "$1"; }

# This machine's Debian archive: every bookworm suite its apt sources name, in either
# format (one-line .list, deb822 .sources). Other archives on it are left out.
SOURCES=$TMP/sources.list
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) \(bookworm[a-z-]*\) \(.*\)$/deb \2 \3 \4/p' "$f"
done > "$SOURCES"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk '
        function flush() { if (types ~ /(^| )deb( |$)/) { n = split(suites, s, " "); m = split(uris, u, " ")
            for (i = 1; i <= n; i++) if (s[i] ~ /^bookworm/) for (j = 1; j <= m; j++) print "deb " u[j] " " s[i] " " comps }
            types = uris = suites = comps = "" }
        /^[ \t]*$/ { flush(); next }
        /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
        /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
        /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
        /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
        END { flush() }' "$f"
done >> "$SOURCES"
MIRROR=$(awk '$3 == "bookworm" { print $2; exit }' "$SOURCES")
[ -n "$MIRROR" ] || { echo "package-check: no Debian 12 (bookworm) source in /etc/apt/sources.list*"; exit 1; }

step "debootstrap bookworm (minbase) from $MIRROR"
date -u
debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR" > "$TMP/debootstrap.log" 2>&1 ||
    { tail -n 30 "$TMP/debootstrap.log"; fail "debootstrap"; }
tail -n 1 "$TMP/debootstrap.log"
cp "$SOURCES" "$ROOT/etc/apt/sources.list"
cat "$ROOT/etc/apt/sources.list"
# The machine's own date checks of the archive apply in the tree too.
apt-config dump | grep -E '^Acquire::Check-(Valid-Until|Date) ' > "$ROOT/etc/apt/apt.conf.d/99machine" || true
# dpkg's output as plain lines in the log, without a terminal for it.
echo 'Dpkg::Use-Pty "0";' > "$ROOT/etc/apt/apt.conf.d/99check"
mount -t proc proc "$ROOT/proc"
mkdir -p "$ROOT/tmp/check" && chmod 1777 "$ROOT/tmp"
mkdir -m 1777 -p "$ROOT/tmp/.X11-unix"
cp "$PKGS"/dashvane_*.deb "$PKGS"/dashvane-dbgsym_*.ddeb "$PKGS"/dashvane-board_*.deb "$SRC/tests/e2e/run_in_xvfb.sh" \
   "$ROOT/tmp/check/"
export DEBIAN_FRONTEND=noninteractive

step "tools for the check itself (not the package's): xvfb, man-db, systemd; a player account"
in_tree apt-get update -q > "$TMP/update.log" 2>&1 || { cat "$TMP/update.log"; fail "apt-get update"; }
in_tree apt-get install -y -q --no-install-recommends xvfb man-db systemd systemd-sysv dbus > "$TMP/tools.log" 2>&1 ||
    { tail -n 30 "$TMP/tools.log"; fail "installing the tools"; }
# With a machine ID the tree's first boot is like any other (no presets applied).
in_tree systemd-machine-id-setup
in_tree useradd -m player
echo "ok"

# Every path of the tree but the package manager's own state, caches, logs, /run and the
# users' folders: what a package may leave behind is compared on this.
snapshot() {
    (cd "$ROOT" && find . -xdev \( -path ./proc -o -path ./run -o -path ./tmp -o -path ./home -o -path ./root \
        -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/log \) -prune \
        -o -print | sort) > "$1"
}
snapshot "$TMP/before"

step "apt install ./dashvane_*.deb"
in_tree sh -c 'cd /tmp/check && apt install -y ./dashvane_*.deb' 2>&1 | grep -v '^WARNING: apt does not have a stable CLI' || true
in_tree dpkg-query -W -f='${Status}\n' dashvane | grep -q 'install ok installed' || fail "dashvane is not installed"
in_tree dpkg-query -W -f='${Package} ${Version}: Depends: ${Depends}\n' dashvane

step "the installed game, as a player"
as_player 'command -v dashvane'
as_player 'dashvane --version' || fail "dashvane --version"
as_player 'man -w dashvane' || fail "man -w dashvane"
as_player 'man dashvane 2>&1 | head -n 12' 
as_player 'mkdir -p elsewhere && cd elsewhere && ls -A | wc -l | sed "s/^/files in the starting folder: /"'
as_player 'sh /tmp/check/run_in_xvfb.sh dashvane "$HOME/elsewhere"' || fail "the game did not run under Xvfb"
as_player 'ls "$HOME/elsewhere"'

step "the debug symbols beside it (dpkg -i ./dashvane-dbgsym_*.ddeb), every file as its md5sums say"
in_tree sh -c 'dpkg -i /tmp/check/dashvane-dbgsym_*.ddeb' || fail "installing dashvane-dbgsym"
out=$(in_tree dpkg --verify dashvane dashvane-dbgsym 2>&1)
[ -z "$out" ] || { echo "$out"; fail "dpkg --verify"; }
echo "dpkg --verify dashvane dashvane-dbgsym: nothing differs"

step "apt remove dashvane"
in_tree dpkg -L dashvane > "$TMP/files"
in_tree dpkg -L dashvane-dbgsym >> "$TMP/files"
in_tree apt remove -y dashvane 2>&1 | grep -v '^WARNING: apt does not have a stable CLI' || true
for p in dashvane dashvane-dbgsym; do
    in_tree dpkg-query -W -f='${Status}\n' $p 2>/dev/null | grep -q 'installed' && fail "$p still installed"
done
left=0
while IFS= read -r f; do
    [ "$f" = "/." ] && continue
    [ -e "$ROOT$f" ] || [ -L "$ROOT$f" ] || continue
    # A folder that was there before (/usr/share, ...) stays, as it should.
    if [ -d "$ROOT$f" ] && grep -qxF ".$f" "$TMP/before"; then continue; fi
    echo "left behind: $f"; left=1
done < "$TMP/files"
[ $left = 0 ] || fail "apt remove left files of the package"
echo "none of the $(wc -l < "$TMP/files") paths of dashvane and dashvane-dbgsym is left"

# apt itself recommends ca-certificates, which keeps that and openssl once they came in as
# the libraries' dependencies; here a recommendation keeps nothing.
autoremove() {
    in_tree apt-get autoremove --purge -y -q -o APT::AutoRemove::RecommendsImportant=false
}
step "apt autoremove --purge (the libraries it brought): the tree is as before"
autoremove > "$TMP/autoremove.log" 2>&1 || { cat "$TMP/autoremove.log"; fail "autoremove"; }
grep -E '^Removing ' "$TMP/autoremove.log" | wc -l | sed 's/^/packages removed: /'
snapshot "$TMP/after"
if ! diff "$TMP/before" "$TMP/after" > "$TMP/diff"; then
    cat "$TMP/diff"; fail "the tree differs from before the install"
fi
echo "identical: $(wc -l < "$TMP/before") paths"

step "apt install ./dashvane-board_*.deb"
in_tree sh -c 'cd /tmp/check && apt install -y ./dashvane-board_*.deb' 2>&1 | grep -v '^WARNING: apt does not have a stable CLI' || true
in_tree dpkg-query -W -f='${Status}\n' dashvane-board | grep -q 'install ok installed' || fail "dashvane-board is not installed"
in_tree stat -c '%A %U:%G %n' /etc/dashvane-board /etc/dashvane-board/key
[ "$(in_tree stat -c '%a %U' /etc/dashvane-board/key)" = "600 root" ] || fail "the key is not root's only"
[ "$(wc -c < "$ROOT/etc/dashvane-board/key")" -ge 40 ] || fail "the key is short"
echo "key: $(wc -c < "$ROOT/etc/dashvane-board/key") bytes"
in_tree ls -l /etc/systemd/system/multi-user.target.wants/dashvane-board.service || fail "the unit is not enabled"
in_tree dashvane-board --db /tmp/check/board.sqlite --check || fail "dashvane-board --check"
in_tree man -w dashvane-board

step "boot the tree (systemd-nspawn): the service as systemd runs it"
# A probe started after the service: a signed report with the key from /etc, the list it
# lands in, and what the service's process may do; then the tree shuts down.
cat > "$ROOT/root/probe.sh" <<'PROBE'
#!/bin/bash
# One request from standard input; prints the answer's body.
http() { exec 3<>/dev/tcp/127.0.0.1/8470 && cat >&3 && timeout 5 cat <&3 | tail -n 1; echo; }
{
    for i in $(seq 50); do systemctl -q is-active dashvane-board && break; sleep 0.1; done
    systemctl status dashvane-board --no-pager --lines 5
    key=$(head -n 1 /etc/dashvane-board/key)
    sig=$(printf '%s' "2|PROBE|4321|3|5|0.2.0|47|$key" | sha1sum | cut -d' ' -f1)
    body="cup=2&name=PROBE&score=4321&goal=3&veh=5&version=0.2.0&build=47&sig=$sig"
    sleep 0.5
    echo "submit: $(printf 'POST /board?action=submit HTTP/1.1\r\nHost: probe\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s' ${#body} "$body" | http)"
    echo "top: $(printf 'GET /board?action=top&cup=2 HTTP/1.1\r\nHost: probe\r\nConnection: close\r\n\r\n' | http)"
    pid=$(systemctl show -p MainPID --value dashvane-board)
    grep -E '^(Uid|CapEff|NoNewPrivs|Seccomp):' "/proc/$pid/status"
    stat -c '%a %n' /var/lib/private/dashvane-board /var/lib/private/dashvane-board/board.sqlite
    systemd-analyze security dashvane-board --no-pager | tail -n 1
} > /root/probe.txt 2>&1
systemctl poweroff
PROBE
chmod 755 "$ROOT/root/probe.sh"
printf '[Unit]\nAfter=dashvane-board.service\n[Service]\nType=oneshot\nExecStart=/root/probe.sh\n' \
    > "$ROOT/etc/systemd/system/board-probe.service"
ln -s /etc/systemd/system/board-probe.service "$ROOT/etc/systemd/system/multi-user.target.wants/board-probe.service"
umount "$ROOT/proc"
timeout 120 systemd-nspawn -q --keep-unit --register=no -D "$ROOT" -b --pipe > "$TMP/boot.log" 2>&1 ||
    { tail -n 30 "$TMP/boot.log"; fail "the tree did not boot"; }
mount -t proc proc "$ROOT/proc"
rm "$ROOT/etc/systemd/system/multi-user.target.wants/board-probe.service" "$ROOT/etc/systemd/system/board-probe.service"
cat "$ROOT/root/probe.txt"
grep -q '^submit: {"ok":true}' "$ROOT/root/probe.txt" || fail "the service refused a report signed with its key"
grep -q '^top: .*"name":"PROBE"' "$ROOT/root/probe.txt" || fail "the report is not in the list"
grep -qE '^Uid:[[:space:]]+0[[:space:]]' "$ROOT/root/probe.txt" && fail "the service runs as root"
grep -qE '^NoNewPrivs:[[:space:]]+1' "$ROOT/root/probe.txt" || fail "the service may gain privileges"
grep -qE '^CapEff:[[:space:]]+0+$' "$ROOT/root/probe.txt" || fail "the service holds capabilities"
grep -q '^600 /var/lib/private/dashvane-board/board.sqlite' "$ROOT/root/probe.txt" || fail "the database is not the service's only"

step "apt purge dashvane-board: key, state and unit links go"
in_tree apt purge -y dashvane-board 2>&1 | grep -v '^WARNING: apt does not have a stable CLI' || true
for f in /etc/dashvane-board /etc/systemd/system/multi-user.target.wants/dashvane-board.service \
         /lib/systemd/system/dashvane-board.service /usr/sbin/dashvane-board \
         /var/lib/dashvane-board /var/lib/private/dashvane-board; do
    [ -e "$ROOT$f" ] || [ -L "$ROOT$f" ] && fail "left behind: $f"
done
echo "none left"
autoremove > "$TMP/autoremove2.log" 2>&1 || { cat "$TMP/autoremove2.log"; fail "autoremove"; }
snapshot "$TMP/after2"
# Booting leaves systemd's own records of the boot (timer stamps, the linger folder).
boot_records='^\./var/lib/systemd/(linger|timers|random-seed|backlight|rfkill|timesync)(/|$)'
grep -vE "$boot_records" "$TMP/before" > "$TMP/before.kept"
grep -vE "$boot_records" "$TMP/after2" > "$TMP/after2.kept"
if ! diff "$TMP/before.kept" "$TMP/after2.kept" > "$TMP/diff2"; then
    cat "$TMP/diff2"; fail "the tree differs from before the service's install"
fi
grep -E "$boot_records" "$TMP/after2" | sed 's/^/left by the boot itself: /'
echo "identical: $(wc -l < "$TMP/before") paths"
date -u
echo
echo "package-check: ok"
