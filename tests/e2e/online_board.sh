#!/bin/sh
# A cup run reported to a running dashvane-board, and the high-score screen of a second
# game listing it online; then the same screen with the service stopped shows the failure.
#   online_board.sh <dashvane_sim> <dashvane-board> <tests/e2e folder> <work folder>
set -eu
SIM=$1 BOARD=$2 E2E=$3 WORK=$4
rm -rf "$WORK"
mkdir -p "$WORK"
umask 077
printf 'e2e-board-key\n' > "$WORK/key"
# The file exists before the service starts writing to it, so it can be read at once.
: > "$WORK/board.out"
"$BOARD" --port 0 --db "$WORK/board.sqlite" --key-file "$WORK/key" >> "$WORK/board.out" 2>&1 &
BOARD_PID=$!
trap 'kill $BOARD_PID 2>/dev/null || true' EXIT
PORT=""
for _ in $(seq 100); do
    PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/board.out")
    [ -n "$PORT" ] && break
    sleep 0.05
done
[ -n "$PORT" ] || { echo "the service did not start:"; cat "$WORK/board.out"; exit 1; }
URL="http://127.0.0.1:$PORT/board"
printf '%s\ne2e-board-key\n' "$URL" > "$WORK/online.cfg"

# The recorded cup run, from the title through the name entry, reports its run.
"$SIM" --replay "$E2E/cup_run.rec" --save-dir "$WORK/save" --online "$WORK/online.cfg" --out "$WORK/run" \
    > "$WORK/run.out"
grep -q "matches: [0-9]* frames" "$WORK/run.out" || { cat "$WORK/run.out"; exit 1; }
"$BOARD" --db "$WORK/board.sqlite" --check | grep -q "^runs: 1$" || { echo "the run was not stored"; exit 1; }

# A second game, configured by its save file as a player would, shows it online.
sed -i "/^\[online\]/,/^\[/ { s|^url=.*|url=$URL|; s|^key=.*|key=e2e-board-key| }" "$WORK/save/brimrun.ini"
"$SIM" --save-dir "$WORK/save" --script "$E2E/show_online.script" --frames 90 --at 89 --realtime \
    --out "$WORK/second" > "$WORK/second.out"
cat "$WORK/second.out"
grep -q "^cup 0 online state 2$" "$WORK/second.out" || { echo "the list did not load"; exit 1; }
grep -q "^cup 0 online 1: ACE [0-9]* goal 4 vehicle 0 [0-9][0-9]\.[0-9][0-9]\.[0-9][0-9]$" "$WORK/second.out" ||
    { echo "the run is not in the online list"; exit 1; }
[ -f "$WORK/second/frame_000089.png" ] || { echo "no frame of the high-score screen"; exit 1; }

# The service stopped: the same screen says so and the game goes on.
kill $BOARD_PID
wait $BOARD_PID 2>/dev/null || true
"$SIM" --save-dir "$WORK/save" --script "$E2E/show_online.script" --frames 90 --at 89 --realtime \
    --out "$WORK/stopped" > "$WORK/stopped.out"
cat "$WORK/stopped.out"
grep -q "^frames run: 90$" "$WORK/stopped.out"
grep -q "^cup 0 online state 3$" "$WORK/stopped.out" || { echo "no failed state with the service stopped"; exit 1; }
echo "online board round trip: ok"
