#!/bin/sh
# Records the end-to-end runs (tests/e2e/*.rec) again, after a change that is meant to alter
# play. Each recording names in its first line the simulator arguments that made it; the
# run is made again from those (its script and the autopilot, not the old key presses).
# Usage: sh scripts/rerecord.sh [build folder, default build]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
cd "$root"
make -s build BUILD="$build" >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for rec in tests/e2e/*.rec; do
    args=$(sed -n '1s/^# recorded by: dashvane_sim //p' "$rec")
    if [ -z "$args" ]; then
        echo "$rec: the first line does not say how it was recorded" >&2
        exit 1
    fi
    # The arguments are words without spaces, as the simulator wrote them.
    # shellcheck disable=SC2086
    "$build/dashvane_sim" $args --out "$out" --record "$rec" | tail -n 1
done
git --no-pager diff --stat -- tests/e2e/ 2>/dev/null || true
