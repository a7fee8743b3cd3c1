#!/usr/bin/env python3
"""Extract the measured fission fragments of 238U at 1 A GeV from the shared EXFOR table.

Reads <shared/data folder>/cross-sections-measured/measured_public.tsv (see its PROVENANCE.md) and writes
tests/transport/data/measured_fission_238U.tsv with the rows the fission test compares:
  Pb  238U+208Pb, Enqvist et al. 1999 (A0099002), the rows EXFOR marks as the fission part (FIS);
  H   238U+1H, Bernas et al. 2003 (O1069002), the fission residues;
  Ti  238U+natTi, Ricciardi et al. 2004 (A0702004), Z 28-37, where the products are fission fragments.
Nothing is changed but the selection and the columns.
Usage: tools/extract_measured_fission.py <shared/data folder> [output file]
"""
import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "..", "tests", "transport", "data", "measured_fission_238U.tsv")

# set name, subentry, kind wanted (None: any), lowest Z
SETS = [
    ("Pb", "A0099002", "FIS", 0),
    ("H", "O1069002", None, 0),
    ("Ti", "A0702004", None, 28),
]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    source = os.path.join(sys.argv[1], "cross-sections-measured", "measured_public.tsv")
    output = sys.argv[2] if len(sys.argv) > 2 else OUTPUT
    with open(source, newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    out = []
    for name, subentry, kind, lowest_z in SETS:
        for r in rows:
            if r["subentry"] != subentry or (kind and r["kind"] != kind) or int(r["Z"]) < lowest_z:
                continue
            out.append([name, r["Zt"], r["At"], r["E_MeVu"], r["Z"], r["A"], r["sigma_mb"], r["unc_mb"]])
    with open(output, "w", newline="") as f:
        w = csv.writer(f, delimiter="\t", lineterminator="\n")
        w.writerow(["set", "Zt", "At", "E_MeVu", "Z", "A", "sigma_mb", "unc_mb"])
        w.writerows(out)
    print(f"{len(out)} rows -> {output}")


if __name__ == "__main__":
    main()
