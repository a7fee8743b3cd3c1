#!/bin/bash
# Instructions of the sample's one-thread batch run, per function: callgrind of one and of two runs in one
# process, subtracted. Prints the instructions of the start-up with the first run and of one repeated run, the
# top self and inclusive costs of one repeated run, and what the first run (with the start-up) costs beyond a
# repeated run. Callgrind's own dumps after each run (--dump-after) name their functions only in the first
# dump, so the subtraction is the way to a repeated run's functions.
#
# usage: tools/callgrind_repeated_run.sh build/bench/batch_rates_bench OUTDIR
set -e
if [ $# -ne 2 ]; then
    echo "usage: $0 BATCH_RATES_BENCH OUTDIR" >&2
    exit 2
fi
bin=$(readlink -f "$1")
out=$2
mkdir -p "$out"
cd "$out"
for r in 1 2; do
    ZEFO_BENCH_RUNS=$r valgrind --tool=callgrind --callgrind-out-file=cg.r$r "$bin" \
        --benchmark_filter='BM_BatchOverTheSampleDocumentBox/threads:1/' > cg$r.log 2>&1 &
done
wait
for r in 1 2; do
    callgrind_annotate --inclusive=no --threshold=100 cg.r$r > self$r.txt 2>/dev/null
    callgrind_annotate --inclusive=yes --threshold=100 cg.r$r > inc$r.txt 2>/dev/null
done
python3 - <<'PY'
import re

def parse(name):
    costs = {}
    for line in open(name):
        m = re.match(r'\s*([\d,]+) \([ \d.]+%\)\s+(.*)', line)
        if m:
            costs[re.sub(r" \[/.*", "", m.group(2))] = int(m.group(1).replace(',', ''))
    return costs

def top(costs, count):
    for name, value in sorted(costs.items(), key=lambda item: -item[1])[:count]:
        if 'TOTALS' not in name:
            print('%8.1f M  %s' % (value / 1e6, name[:190]))

for kind, count in (('self', 40), ('inc', 60)):
    one, two = parse(kind + '1.txt'), parse(kind + '2.txt')
    names = set(one) | set(two)
    repeated = {k: two.get(k, 0) - one.get(k, 0) for k in names}
    if kind == 'self':
        print('start-up and first run: %.1f M   one repeated run: %.1f M'
              % (one.get('PROGRAM TOTALS', 0) / 1e6, repeated.get('PROGRAM TOTALS', 0) / 1e6))
    print('== %s, one repeated run' % kind)
    top(repeated, count)
    print('== %s, the start-up and first run beyond a repeated run' % kind)
    top({k: one.get(k, 0) - repeated[k] for k in names}, count // 2)
PY
