#!/bin/bash
# Whether two builds give the sample's batch run and area calculation bit for bit, with the mechanism in
# force switched to each one given (ZEFO_BENCH_MECHANISM; default: 0, the document's own, 7 two-body and 2
# fusion-fission). Per mechanism: the batch run's result lines of the first and of a repeated run, every
# figure of each nucleus in hexadecimal (ZEFO_BENCH_FIGURES), the area calculation's store in hexadecimal,
# all at one thread, and the result lines and store at eight threads. Prints one line per mechanism and
# exits with 1 when any file differs (cmp names the first difference).
#
# usage: tools/same_results.sh OLD_BENCH NEW_BENCH [MECHANISM...]
set -e
if [ $# -lt 2 ]; then
    echo "usage: $0 OLD_BENCH NEW_BENCH [MECHANISM...]" >&2
    exit 2
fi
old=$(readlink -f "$1")
new=$(readlink -f "$2")
shift 2
mechanisms=("$@")
[ ${#mechanisms[@]} -eq 0 ] && mechanisms=(0 7 2)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# results LABEL BIN MECHANISM: the result files of one build into $work/LABEL.*
results() {
    local label=$1 bin=$2 mechanism=$3 out=$work/$1
    ZEFO_BENCH_MECHANISM=$mechanism ZEFO_BENCH_RUNS=2 ZEFO_BENCH_LINES=$out.lines ZEFO_BENCH_FIGURES=$out.figures \
        ZEFO_BENCH_STORE=$out.store "$bin" \
        --benchmark_filter='(BM_BatchOverTheSampleDocumentBox|BM_AreaOverTheSampleDocumentBox)/threads:1/' \
        > /dev/null 2>&1
    ZEFO_BENCH_MECHANISM=$mechanism ZEFO_BENCH_RUNS=1 ZEFO_BENCH_RESULT_THREADS=8 ZEFO_BENCH_LINES=$out.lines8 \
        ZEFO_BENCH_STORE=$out.store8 "$bin" \
        --benchmark_filter='(BM_BatchOverTheSampleDocumentBox|BM_AreaOverTheSampleDocumentBox)/threads:0/' \
        > /dev/null 2>&1
}

status=0
for mechanism in "${mechanisms[@]}"; do
    results old "$old" "$mechanism"
    results new "$new" "$mechanism"
    verdict=same
    for kind in lines lines.first figures store lines8 store8; do
        if [ ! -s "$work/old.$kind" ] || ! cmp "$work/old.$kind" "$work/new.$kind"; then
            verdict=different
            status=1
        fi
    done
    echo "mechanism $mechanism: $verdict ($(wc -l < "$work/new.figures") nuclei figured, $(wc -l < "$work/new.store") store entries)"
done
exit $status
