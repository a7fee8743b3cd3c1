#!/bin/bash
# The first and repeated runs of the sample's batch over its default box, two builds in turn: per round, one
# thread pinned on each of the given cores (old binary, then new), then twice the all-thread benchmark (old,
# new). Prints per run the first and repeated wall times and, for the all-thread runs, the first run's page
# faults and CPU per nucleus, with the load average beside each; at the end, per binary, the medians and the
# ratio of the fastest one-thread first run to the median all-thread first run (the first parallel run's
# speed-up). The cores of a virtual machine need not be equally fast, nor stay so from minute to minute: the
# pairs, taken side by side, are what compares the two builds.
#
# ZEFO_PAIRS_ONE_THREAD=1 leaves the all-thread runs out (the one-core work alone, e.g. of a mechanism
# switched with ZEFO_BENCH_MECHANISM, which the benchmark reads). At the end, per binary, the medians of
# the one-thread first and repeated runs, and new against old.
#
# usage: tools/first_run_pairs.sh ROUNDS OLD_BENCH NEW_BENCH [CORE...]   (cores default: 3 5)
set -e
if [ $# -lt 3 ]; then
    echo "usage: $0 ROUNDS OLD_BENCH NEW_BENCH [CORE...]" >&2
    exit 2
fi
rounds=$1
old=$(readlink -f "$2")
new=$(readlink -f "$3")
shift 3
cores=("$@")
[ ${#cores[@]} -eq 0 ] && cores=(3 5)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run LABEL BIN THREADS [CORE]: one benchmark process, its figures appended to $work/runs
run() {
    local label=$1 bin=$2 threads=$3 core=$4 json=$work/run.json
    local pin=()
    [ -n "$core" ] && pin=(taskset -c "$core")
    "${pin[@]}" "$bin" --benchmark_filter="BM_BatchOverTheSampleDocumentBox/threads:$threads/" \
        --benchmark_out="$json" --benchmark_out_format=json > /dev/null 2>&1
    python3 - "$json" "$label" "$threads" "${core:--}" >> "$work/runs" <<'PY'
import json, sys
path, label, threads, core = sys.argv[1:]
b = json.load(open(path))['benchmarks'][0]
first = b['first_run_ms']
repeated = (b['iterations'] * b['real_time'] - first) / (b['iterations'] - 1)
load = open('/proc/loadavg').read().split()[0]
print(label, threads, core, '%.1f %.1f %d %.3f %s' % (first, repeated, b['faults_first'], b['cpu_ms_first'], load))
PY
    tail -n 1 "$work/runs" | awk '{printf "%-4s threads %s core %-2s first %6.1f ms  repeated %6.1f ms  faults %5d  cpu/nucleus %.3f ms  load %s\n", $1, ($2 == 0 ? "all" : $2), $3, $4, $5, $6, $7, $8}'
}

for ((i = 1; i <= rounds; ++i)); do
    for core in "${cores[@]}"; do
        run old "$old" 1 "$core"
        run new "$new" 1 "$core"
    done
    [ "${ZEFO_PAIRS_ONE_THREAD:-0}" = 1 ] && continue
    for k in 1 2; do
        run old "$old" 0
        run new "$new" 0
    done
done

python3 - "$work/runs" <<'PY'
import statistics, sys
runs = [line.split() for line in open(sys.argv[1])]
medians = {}
for label in ('old', 'new'):
    one = [float(r[3]) for r in runs if r[0] == label and r[1] == '1']
    repeated = [float(r[4]) for r in runs if r[0] == label and r[1] == '1']
    all_ = [float(r[3]) for r in runs if r[0] == label and r[1] == '0']
    medians[label] = (statistics.median(one), statistics.median(repeated))
    print('%s: one thread first %.1f - %.1f ms (median %.1f), repeated %.1f - %.1f ms (median %.1f)'
          % (label, min(one), max(one), medians[label][0], min(repeated), max(repeated), medians[label][1]))
    if all_:
        print('%s: all threads first %.1f - %.1f ms (median %.1f): %.2f times the fastest one-thread first run'
              % (label, min(all_), max(all_), statistics.median(all_), min(one) / statistics.median(all_)))
old_one = [float(r[3]) for r in runs if r[0] == 'old' and r[1] == '1']
new_one = [float(r[3]) for r in runs if r[0] == 'new' and r[1] == '1']
old_rep = [float(r[4]) for r in runs if r[0] == 'old' and r[1] == '1']
new_rep = [float(r[4]) for r in runs if r[0] == 'new' and r[1] == '1']
pairs_first = sorted(n / o for o, n in zip(old_one, new_one))
pairs_repeated = sorted(n / o for o, n in zip(old_rep, new_rep))
print('new / old, one thread, pair by pair: first %.3f - %.3f (median %.3f), repeated %.3f - %.3f (median %.3f)'
      % (pairs_first[0], pairs_first[-1], statistics.median(pairs_first), pairs_repeated[0], pairs_repeated[-1],
         statistics.median(pairs_repeated)))
PY
