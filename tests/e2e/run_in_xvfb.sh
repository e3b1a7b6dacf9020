#!/bin/sh
# Starts the game in a window of its own virtual X server from the folder it is given,
# with the developer log on, and checks that it keeps running until it has presented
# frames (the log reports how presenting was measured).
# run_in_xvfb.sh <game binary> <working folder> ; exits 77 where no Xvfb is installed.
set -u
GAME=$1
WORK=$2
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "run_in_xvfb: Xvfb is not installed; skipping the windowed start"
    exit 77
fi
mkdir -p "$WORK"
cd "$WORK" || exit 1
rm -f dashvane_developer_*.log display
# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>display 2>xvfb.log &
XPID=$!
trap 'kill $XPID 2>/dev/null' EXIT
i=0
while [ ! -s display ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if [ ! -s display ]; then
    echo "run_in_xvfb: Xvfb did not start"; cat xvfb.log; exit 1
fi
DISPLAY=:$(cat display) SDL_AUDIODRIVER=dummy "$GAME" --dev-log --save-dir "$WORK/save" >game.log 2>&1 &
GPID=$!
trap 'kill $GPID $XPID 2>/dev/null' EXIT
# A round of measuring ends about two seconds into the title; a loaded machine or a
# sanitizer build takes longer to get there, so wait for it rather than for a fixed time.
i=0
while [ $i -lt 120 ]; do
    if ! kill -0 $GPID 2>/dev/null; then
        wait $GPID
        echo "run_in_xvfb: the game ended by itself (exit $?) instead of running"; cat game.log; exit 1
    fi
    grep -q "Darstellung bei" dashvane_developer_*.log 2>/dev/null && break
    sleep 0.5
    i=$((i + 1))
done
kill $GPID 2>/dev/null
wait $GPID 2>/dev/null
if ! grep -q "Darstellung bei" dashvane_developer_*.log 2>/dev/null; then
    echo "run_in_xvfb: the game ran for 60 s but never measured a presented frame"; cat dashvane_developer_*.log game.log; exit 1
fi
grep -h "Darstellung bei" dashvane_developer_*.log
exit 0
