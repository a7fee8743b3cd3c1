#!/usr/bin/env python3
"""Compares two measured sets of the fragmentation test's data file nucleus by nucleus.

For the nuclei both reactions measured, prints each ratio of the measured cross sections (first / second) and
their median, so that a set whose normalisation or isotopic shape differs from the others of the same beam
can be told from a fault of the model (the models' ratios of the same nuclei come from the test's output with
ZEFO_FRAGMENTATION_POINTS set). A reaction is written Ap,Zp,At,Zt,E_MeVu as in the file (At 0 = the natural
element). Standard library only.

    python3 tools/compare_measured_sets.py 40,18,12,6,213 40,18,9,4,140
"""
import argparse
import math
import pathlib
import statistics
import sys

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parent


def reaction_key(text):
    parts = text.split(",")
    if len(parts) != 5:
        raise argparse.ArgumentTypeError(f"{text}: Ap,Zp,At,Zt,E_MeVu expected")
    return tuple(int(p) for p in parts[:4]) + (float(parts[4]),)


def read_sets(path):
    sets = {}
    header = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            if not header:
                header = True
                continue
            cells = line.split()
            Ap, Zp, At, Zt = (int(c) for c in cells[:4])
            key = (Ap, Zp, At, Zt, float(cells[4]))
            sets.setdefault(key, {})[(int(cells[5]), int(cells[6]))] = float(cells[7])
    return sets


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("first", type=reaction_key)
    parser.add_argument("second", type=reaction_key)
    parser.add_argument("--data", type=pathlib.Path,
                        default=REPO / "tests" / "transport" / "data" / "fragmentation_measured.tsv")
    args = parser.parse_args()
    sets = read_sets(args.data)
    for key in (args.first, args.second):
        if key not in sets:
            sys.exit(f"{key} is not in {args.data}")
    first, second = sets[args.first], sets[args.second]
    common = sorted(set(first) & set(second))
    if not common:
        sys.exit("no nucleus measured in both")
    logs = []
    for Z, A in common:
        ratio = first[(Z, A)] / second[(Z, A)]
        logs.append(math.log10(ratio))
        print(f"Z {Z:3d} A {A:3d}  {first[(Z, A)]:10.4g} / {second[(Z, A)]:10.4g} = {ratio:7.3g}")
    print(f"{len(common)} nuclei: median ratio {10 ** statistics.median(logs):.2f}, "
          f"range {10 ** min(logs):.2f} - {10 ** max(logs):.2f}")


if __name__ == "__main__":
    main()
