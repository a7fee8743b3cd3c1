#!/usr/bin/env python3
"""Extracts the measured fragment cross sections the fragmentation test holds the models against.

Reads ../shared/data/cross-sections-measured/measured_public.tsv (EXFOR selection, see its PROVENANCE.md) and
writes tests/transport/data/fragmentation_measured.tsv: every row of beams from Ar to Pb at 100 MeV/u or more
on any target (groups A and H), the total or fragmentation part only, with the columns the test reads. The
238U sets are left to the fission tests. Standard library only; the output is deterministic.

    python3 tools/extract_measured_fragmentation.py [--source /path/to/shared/data]
"""
import argparse
import csv
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=pathlib.Path, default=REPO.parent / "shared" / "data")
    parser.add_argument("--output", type=pathlib.Path,
                        default=REPO / "tests" / "transport" / "data" / "fragmentation_measured.tsv")
    args = parser.parse_args()
    table = args.source / "cross-sections-measured" / "measured_public.tsv"
    rows = []
    with open(table, newline="", encoding="utf-8") as f:
        for r in csv.DictReader(f, delimiter="\t"):
            if r["group"] not in ("A", "H") or int(r["Zp"]) > 82 or r["kind"] == "FIS":
                continue
            if float(r["E_MeVu"]) < 100.0 or float(r["sigma_mb"]) <= 0.0:
                continue
            rows.append(r)
    rows.sort(key=lambda r: (int(r["Zp"]), int(r["Ap"]), int(r["Zt"]), int(r["At"]), float(r["E_MeVu"]),
                             -int(r["Z"]), -int(r["A"])))
    publications = {}
    for r in rows:
        publications.setdefault(r["publication"], r["subentry"][:5])
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write("# Measured fragment and residue cross sections (mb) from EXFOR (IAEA-NDS/exfor_master, CC BY 4.0),\n")
        out.write("# extracted by tools/extract_measured_fragmentation.py from ../shared/data/cross-sections-measured.\n")
        for publication, entry in sorted(publications.items(), key=lambda p: p[1]):
            out.write(f"# {entry}: {publication}\n")
        out.write("Ap\tZp\tAt\tZt\tE_MeVu\tZ\tA\tsigma_mb\tunc_mb\tentry\n")
        for r in rows:
            out.write("\t".join([r["Ap"], r["Zp"], r["At"], r["Zt"], r["E_MeVu"], r["Z"], r["A"], r["sigma_mb"],
                                 r["unc_mb"] or "0", r["subentry"][:5]]) + "\n")
    print(f"{len(rows)} rows -> {args.output}", file=sys.stderr)


if __name__ == "__main__":
    main()
