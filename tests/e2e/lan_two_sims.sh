#!/bin/sh
# Two simulator processes on 127.0.0.1: one hosts from its LAN screen, the other types the
# address and joins; both race the first seconds of the stage with the autopilot. Each
# must have greeted the other by name and drawn the other's car.
# Usage: lan_two_sims.sh <dashvane_sim> <folder with host.script and join.script> <work folder> <port>
set -u
sim=$1 scripts=$2 work=$3 port=$4
rm -rf "$work" && mkdir -p "$work/h" "$work/j"
printf '[profile]\nname = ALICE\n' > "$work/h/brimrun.ini"
printf '[profile]\nname = BOB\n' > "$work/j/brimrun.ini"
"$sim" --lan --lan-port "$port" --realtime --autopilot 0 --save-dir "$work/h" --script "$scripts/lan_host.script" \
    --frames 720 --out "$work/h" > "$work/host.log" 2>&1 &
host=$!
sleep 0.3
# The guest stops first, so the host sees it leave.
"$sim" --lan --lan-port "$port" --realtime --autopilot 0 --save-dir "$work/j" --script "$scripts/lan_join.script" \
    --frames 600 --out "$work/j" > "$work/join.log" 2>&1
wait "$host"
cat "$work/host.log" "$work/join.log"
ok=0
grep -q 'lan: state [05], host, undecided against "BOB".*status "THE OTHER SIDE LEFT"' "$work/host.log" || ok=1
grep -q 'lan: state 4, guest, undecided against "ALICE"' "$work/join.log" || ok=1
for log in host join; do
    drawn=$(sed -n 's/.*rival drawn in \([0-9]*\) frames.*/\1/p' "$work/$log.log")
    if [ -z "$drawn" ] || [ "$drawn" -lt 100 ]; then
        echo "$log: the other car was drawn in ${drawn:-no} frames" >&2
        ok=1
    fi
done
exit $ok
