#!/bin/sh
# Replays the recorded cup run with its save folder on a tiny tmpfs that fills up early in
# the run: the game must play on to the end, tell the player once, and leave the last save
# that went through intact and readable by a second game.
# full_disk.sh <dashvane_sim> <cup_run.rec> <work folder>
set -u
SIM=$1 REC=$2 WORK=$3
if [ "$(id -u)" != 0 ]; then echo "SKIP: mounting a tmpfs needs root"; exit 77; fi
rm -rf "$WORK" && mkdir -p "$WORK/mnt"
if ! mount -t tmpfs -o size=256k,mode=0700 tmpfs "$WORK/mnt" 2>"$WORK/mount.err"; then
    echo "SKIP: a tmpfs cannot be mounted here: $(cat "$WORK/mount.err")"; exit 77
fi
trap 'umount "$WORK/mnt" 2>/dev/null' EXIT
"$SIM" --replay "$REC" --save-dir "$WORK/mnt/save" --out "$WORK/run" >"$WORK/run.log" 2>&1 &
pid=$!
# The first save goes through; then the disk fills.
while [ ! -f "$WORK/mnt/save/brimrun.ini" ] && kill -0 $pid 2>/dev/null; do sleep 0.01; done
dd if=/dev/zero of="$WORK/mnt/filler" bs=4k >/dev/null 2>&1
echo "disk filled: $(df -k "$WORK/mnt" | awk 'NR==2 {print $4}') kB left"
wait $pid
rc=$?
cat "$WORK/run.log" | grep -E 'matches|FAILED|save:|save notice'
[ $rc = 0 ] || { echo "FAIL: the run did not play on to its end (exit $rc)"; exit 1; }
grep -q 'matches:' "$WORK/run.log" || { echo "FAIL: the replay did not match"; exit 1; }
grep -q 'save: last write failed, cannot-save notice shown 1 time$' "$WORK/run.log" ||
    { echo "FAIL: the player was not told exactly once"; exit 1; }
[ ! -e "$WORK/mnt/save/brimrun.ini.broken" ] || { echo "FAIL: the save was taken for broken"; exit 1; }
rm -f "$WORK/mnt/filler"
"$SIM" --save-dir "$WORK/mnt/save" --progress --frames 2 --out "$WORK/second" >"$WORK/second.log" 2>&1 ||
    { echo "FAIL: a second game did not start on the save"; exit 1; }
grep -E '^cup 0' "$WORK/second.log"
[ ! -e "$WORK/mnt/save/brimrun.ini.broken" ] || { echo "FAIL: the save did not parse"; exit 1; }
grep -q '^\[options\]' "$WORK/mnt/save/brimrun.ini" || { echo "FAIL: the save is not whole"; exit 1; }
echo "PASS: played on, told once, previous save intact"
