#!/bin/sh
# Windowed and fullscreen figures of the real game under a virtual X server: process age at
# the first picture, then 10 s of racing (title, setup, START, gas held) and the game's
# resident memory, thread count and CPU share over those 10 s.
# window_figures.sh <game binary> [windowed|fullscreen] ; needs Xvfb and xdotool.
set -u
GAME=$(realpath "$1")  # the script runs the game from a folder of its own
MODE=${2:-windowed}
for t in Xvfb xdotool; do command -v $t >/dev/null 2>&1 || { echo "window_figures: $t is not installed"; exit 77; }; done
WORK=$(mktemp -d)
trap 'kill $GPID $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
GPID= XPID=
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XPID=$!
i=0
while [ ! -s "$WORK/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
export DISPLAY=:$(cat "$WORK/display")
FLAG=--windowed
[ "$MODE" = fullscreen ] && FLAG=--fullscreen
cd "$WORK" || exit 1
SDL_AUDIODRIVER=dummy "$GAME" --dev-log --save-dir "$WORK/save" $FLAG >game.log 2>&1 &
GPID=$!
i=0
while ! grep -q "Erstes Bild" dashvane_developer_*.log 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
first=$(grep -ho "Erstes Bild [0-9]* ms" dashvane_developer_*.log 2>/dev/null | grep -o "[0-9]*")
WIN=$(xdotool search --sync --limit 1 --name Dashvane)
xdotool windowfocus --sync "$WIN" 2>/dev/null
sleep 2
xdotool key --window "$WIN" Return; sleep 1
xdotool key --window "$WIN" Up; sleep 0.3
xdotool key --window "$WIN" Return; sleep 4
xdotool keydown --window "$WIN" z
ticks() { awk '{print $14 + $15}' /proc/$GPID/stat; }
t0=$(ticks); s0=$(date +%s.%N)
sleep 10
t1=$(ticks); s1=$(date +%s.%N)
rss=$(awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' /proc/$GPID/status)
threads=$(awk '/^Threads/ {print $2}' /proc/$GPID/status)
xdotool keyup --window "$WIN" z
hz=$(getconf CLK_TCK)
cpu=$(echo "$t0 $t1 $s0 $s1 $hz" | awk '{printf "%.1f", 100 * ($2 - $1) / $5 / ($4 - $3)}')
gl=$(grep -c -E 'libLLVM|libGLX|swrast|libGL\.so' /proc/$GPID/maps)
echo "$MODE: first picture ${first:-?} ms after exec; after 10 s racing: VmRSS $rss MB, $threads threads, CPU $cpu % of a core, OpenGL mappings $gl; present: $(grep -ho 'gewaehlt: [A-Za-z]*' dashvane_developer_*.log | tail -1)"
