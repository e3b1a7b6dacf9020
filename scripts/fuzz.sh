#!/bin/sh
# make fuzz: builds every fuzz target with clang, libFuzzer, ASan and UBSan in build-fuzz/,
# runs each for RUNS executions (10^6 unless set) from its seed corpus, and prints one
# line per target: executions, coverage (edges, features), corpus size, crashes. A crash
# input lands in fuzz/crashes/<target>/, where the normal tests replay it from then on.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
RUNS=${RUNS:-1000000}
JOBS=${JOBS:-$(nproc)}
B=build-fuzz
if [ ! -f $B/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake -S . -B $B -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDV_FUZZ=ON -DDV_SANITIZE=ON \
        -DDV_TESTS=OFF -DDV_BENCH=OFF >/dev/null
fi
cmake --build $B -j "$JOBS" >/dev/null
targets=$(sed -n 's/^set(DV_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)
# The targets run side by side, each on one core; then one line each.
for t in $targets; do
    mkdir -p "$B/corpus/$t" "fuzz/crashes/$t"
    ls "fuzz/crashes/$t" | wc -l > "$B/crashes_before_$t"
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        "$root/$B/fuzz/fuzz_$t" -runs="$RUNS" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$root/fuzz/crashes/$t/" "$root/$B/corpus/$t" "$root/fuzz/corpus/$t" \
        >"$B/fuzz_$t.log" 2>&1 &
done
wait
printf '%-14s %10s %8s %8s %7s %8s %8s\n' target runs cov ft corpus exec/s crashes
status=0
for t in $targets; do
    log=$B/fuzz_$t.log
    new=$(( $(ls "fuzz/crashes/$t" | wc -l) - $(cat "$B/crashes_before_$t") ))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    line=$(grep -E '^#[0-9]+' "$log" | grep 'cov:' | tail -n 1)
    cov=$(echo "$line" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    ft=$(echo "$line" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
    corp=$(echo "$line" | sed -n 's/.*corp: \([0-9]*\).*/\1/p')
    printf '%-14s %10s %8s %8s %7s %8s %8s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "${speed:-?}" "$new"
    [ "$new" = 0 ] || { status=1; echo "  $t: new crash inputs in fuzz/crashes/$t (log: $log)"; }
done
exit $status
