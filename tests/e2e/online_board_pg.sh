#!/bin/sh
# The recorded cup run reported to one of two dashvane-board instances that share one
# PostgreSQL database (a server of its own, started here), and a second game listing it
# from the other instance.
#   online_board_pg.sh <dashvane_sim> <dashvane-board> <tests/e2e folder> <work folder> <PostgreSQL bin folder>
set -eu
SIM=$1 BOARD=$2 E2E=$3 WORK=$4 PGBIN=$5
rm -rf "$WORK"
mkdir -p "$WORK"
umask 077
PGDIR=$(mktemp -d /tmp/dv_pg_XXXXXX)
AS=""
# PostgreSQL refuses to run as root: under root its folder and process are postgres's.
if [ "$(id -u)" = 0 ]; then
    chown postgres: "$PGDIR"
    AS="runuser -u postgres --"
fi
PIDS=""
cleanup() {
    for p in $PIDS; do kill "$p" 2>/dev/null || true; done
    $AS "$PGBIN/pg_ctl" -D "$PGDIR/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$PGDIR"
}
trap cleanup EXIT
$AS "$PGBIN/initdb" -D "$PGDIR/data" -A trust -U board -N -E UTF8 --locale=C >"$WORK/initdb.log" 2>&1 ||
    { cat "$WORK/initdb.log"; exit 1; }
# A port in the upper range, tried again on another when it is taken.
PGPORT=""
for i in 1 2 3 4 5 6 7 8; do
    p=$((30000 + ($$ * 7 + i * 997) % 20000))
    if $AS "$PGBIN/pg_ctl" -D "$PGDIR/data" -w -t 30 -l "$PGDIR/server.log" \
        -o "-p $p -k $PGDIR -c listen_addresses=127.0.0.1" start >/dev/null 2>&1; then
        PGPORT=$p
        break
    fi
done
[ -n "$PGPORT" ] || { echo "PostgreSQL did not start:"; cat "$PGDIR/server.log"; exit 1; }
"$PGBIN/createdb" -h 127.0.0.1 -p "$PGPORT" -U board board
DB="postgresql://board@127.0.0.1:$PGPORT/board"

printf 'e2e-board-key\n' > "$WORK/key"
# Starts one instance; its port in the variable named by $1.
start_board() {
    : > "$WORK/$1.out"
    "$BOARD" --port 0 --db "$DB" --key-file "$WORK/key" >> "$WORK/$1.out" 2>&1 &
    PIDS="$PIDS $!"
    port=""
    for _ in $(seq 100); do
        port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/$1.out")
        [ -n "$port" ] && break
        sleep 0.05
    done
    [ -n "$port" ] || { echo "instance $1 did not start:"; cat "$WORK/$1.out"; exit 1; }
    eval "$1=$port"
}
start_board A
start_board B

# The recorded cup run, from the title through the name entry, reports to A.
printf '%s\ne2e-board-key\n' "http://127.0.0.1:$A/board" > "$WORK/online.cfg"
"$SIM" --replay "$E2E/cup_run.rec" --save-dir "$WORK/save" --online "$WORK/online.cfg" --out "$WORK/run" \
    > "$WORK/run.out"
grep -q "matches: [0-9]* frames" "$WORK/run.out" || { cat "$WORK/run.out"; exit 1; }
"$BOARD" --db "$DB" --check | grep -q "^runs: 1$" || { echo "the run was not stored"; exit 1; }

# A second game, configured by its save file for instance B, shows it online.
URL="http://127.0.0.1:$B/board"
sed -i "/^\[online\]/,/^\[/ { s|^url=.*|url=$URL|; s|^key=.*|key=e2e-board-key| }" "$WORK/save/brimrun.ini"
"$SIM" --save-dir "$WORK/save" --script "$E2E/show_online.script" --frames 90 --at 89 --realtime \
    --out "$WORK/second" > "$WORK/second.out"
cat "$WORK/second.out"
grep -q "^cup 0 online state 2$" "$WORK/second.out" || { echo "the list did not load"; exit 1; }
grep -q "^cup 0 online 1: ACE [0-9]* goal 4 vehicle 0 [0-9][0-9]\.[0-9][0-9]\.[0-9][0-9]$" "$WORK/second.out" ||
    { echo "the run is not in the other instance's list"; exit 1; }
"$BOARD" --db "$DB" --check | grep -q "^integrity: ok$" || { echo "the database check failed"; exit 1; }
echo "two instances on PostgreSQL: ok"
