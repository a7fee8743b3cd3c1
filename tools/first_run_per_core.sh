#!/bin/bash
# The first parallel run's speed-up measured against the cores it runs on. On a virtual machine the cores
# need not be equally fast, nor stay so from minute to minute (one-thread runs of the same build differ by
# 1.4 times between cores at the same minute), so a one-thread run on one core is no fixed reference. Per
# round: the one-thread first run pinned on each core in turn, then the all-thread first run twice. From the
# cores' times T_c, a run on all of them that lost nothing would take 1 / sum(1 / T_c); the all-thread first
# run's share of that is its efficiency per thread (on equally fast cores, the speed-up over the thread
# count). Prints per round the cores' times, that ideal, the all-thread first runs and their efficiencies,
# and at the end the median efficiency with the median speed-up over the fastest core.
#
# usage: tools/first_run_per_core.sh ROUNDS BENCH
set -e
if [ $# -ne 2 ]; then
    echo "usage: $0 ROUNDS BENCH" >&2
    exit 2
fi
rounds=$1
bench=$(readlink -f "$2")
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# first THREADS [CORE]: the benchmark's first run in ms
first() {
    local pin=()
    [ -n "$2" ] && pin=(taskset -c "$2")
    "${pin[@]}" "$bench" --benchmark_filter="BM_BatchOverTheSampleDocumentBox/threads:$1/" \
        --benchmark_out="$work/run.json" --benchmark_out_format=json > /dev/null 2>&1
    python3 -c "import json, sys; print(json.load(open(sys.argv[1]))['benchmarks'][0]['first_run_ms'])" "$work/run.json"
}

for ((r = 1; r <= rounds; ++r)); do
    one=()
    for ((c = 0; c < cores; ++c)); do
        one+=("$(first 1 "$c")")
    done
    all=("$(first 0)" "$(first 0)")
    echo "$r ${one[*]} | ${all[*]} | $(cut -d' ' -f1 /proc/loadavg)" >> "$work/rounds"
    python3 - "$cores" "${one[@]}" "${all[@]}" <<'PY'
import sys
n = int(sys.argv[1]); one = [float(x) for x in sys.argv[2:2 + n]]; all_ = [float(x) for x in sys.argv[2 + n:]]
ideal = 1.0 / sum(1.0 / t for t in one)
print('one thread per core: ' + ' '.join('%.0f' % t for t in one) + ' ms; ideal all-core run %.1f ms' % ideal)
print('all threads: ' + ', '.join('%.1f ms (efficiency %.2f, %.2f times the fastest core)' % (t, ideal / t, min(one) / t) for t in all_))
PY
done

python3 - "$cores" "$work/rounds" <<'PY'
import statistics, sys
n = int(sys.argv[1]); eff = []; speed = []
for line in open(sys.argv[2]):
    parts = line.split('|')
    one = [float(x) for x in parts[0].split()[1:]]
    ideal = 1.0 / sum(1.0 / t for t in one)
    for t in (float(x) for x in parts[1].split()):
        eff.append(ideal / t); speed.append(min(one) / t)
print('efficiency per thread %.2f - %.2f (median %.2f); speed-up over the fastest core %.2f - %.2f (median %.2f)' % (
    min(eff), max(eff), statistics.median(eff), min(speed), max(speed), statistics.median(speed)))
PY
