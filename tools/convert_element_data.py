#!/usr/bin/env python3
"""Builds src/eloss/element_data_table.inc, the element table of the energy-loss library, from the public
tables in shared/data (see each folder's PROVENANCE.md):

  element-data/awaic2020.txt   standard atomic weights (IUPAC/CIAAW 2013 as listed by NIST)
  element-data/elements.csv    densities, mean excitation energies I (NIST, Z = 1..98; ICRU 90 where it
                               revised them)
  stopping-srim-scoef88/SCOEF.88  condensed-phase densities of the elements that are gases at room conditions
                                  (Ziegler, Biersack, Littmark 1985)
  nubase2020/nubase_1.mas20    longest-lived isotope of the elements without a standard atomic weight

Usage: tools/convert_element_data.py <shared/data folder> <output .inc file>
"""
import csv
import math
import re
import sys
from pathlib import Path

MAX_Z = 118

# Conventional atomic weights for the elements whose standard atomic weight is an interval:
# Pure Appl. Chem. 88 (2016) 265, Table 3 (CIAAW 2013).
CONVENTIONAL = {1: 1.008, 3: 6.94, 5: 10.81, 6: 12.011, 7: 14.007, 8: 15.999, 12: 24.305, 14: 28.085,
                16: 32.06, 17: 35.45, 35: 79.904, 81: 204.38}

# Gases at 293.15 K and 760 Torr (their elements.csv density is the gas density at these conditions).
GASES = {1, 2, 7, 8, 9, 10, 17, 18, 36, 54, 86}
# Elements whose vapour is diatomic (the ideal-gas density of the others is taken for the free atom).
DIATOMIC = {1, 7, 8, 9, 17, 35, 53}
# Ideal gas at 760 Torr and 293.15 K: n/V = P / (R T), R = 8.314462618 J/(mol K) (CODATA 2018).
MOLES_PER_CM3 = 101325.0 / (8.314462618 * 293.15) * 1e-6
# Mean excitation energies that ICRU Report 90 (Key Data for Ionizing-Radiation Dosimetry, 2016) revised from
# the ICRU 37/49 values that NIST lists: graphite 81.0 eV (was 78.0).
ICRU90_MEAN_EXCITATION = {6: 81.0}
# Atomic mass unit in keV (AME2020: 931494.10242 keV).
AMU_KEV = 931494.10242


def number(text):
    """Leading decimal number of a NIST value such as 4.002602(2) or 97.9072124(36)."""
    return float(re.match(r"[-+0-9.eE]+", text.replace("#", "")).group(0))


def read_awaic(path):
    weights, isotope_masses = {}, {}
    z = a = None
    for line in path.read_text().replace("\r", "").split("\n"):
        key, _, value = line.partition(" = ")
        value = value.strip()
        if key == "Atomic Number":
            z = int(value)
        elif key == "Mass Number":
            a = int(value)
        elif key == "Relative Atomic Mass":
            isotope_masses[(z, a)] = number(value)
        elif key == "Standard Atomic Weight" and z not in weights:
            weights[z] = value
    return weights, isotope_masses


def longest_lived(path):
    """(Z -> (A, mass excess keV)) of the longest-lived ground state of each element in NUBASE2020; measured
    half-lives win over estimates from systematics ('#')."""
    units = {"ys": 1e-24, "zs": 1e-21, "as": 1e-18, "fs": 1e-15, "ps": 1e-12, "ns": 1e-9, "us": 1e-6,
             "ms": 1e-3, "s": 1.0, "m": 60.0, "h": 3600.0, "d": 86400.0, "y": 31556926.0,
             "ky": 3.1556926e10, "My": 3.1556926e13, "Gy": 3.1556926e16, "Ty": 3.1556926e19,
             "Py": 3.1556926e22, "Ey": 3.1556926e25, "Zy": 3.1556926e28, "Yy": 3.1556926e31}
    best = {}
    for line in path.read_text().split("\n"):
        if line.startswith("#") or len(line) < 80 or line[7] != "0":
            continue
        a, z = int(line[0:3]), int(line[4:7])
        raw = line[69:78]
        measured = "#" not in raw
        t_text = raw.strip().replace("#", "").replace(">", "").replace("<", "").replace("~", "")
        unit = line[78:80].strip()
        if t_text == "stbl":
            t = math.inf
        else:
            try:
                t = float(t_text) * units[unit]
            except (ValueError, KeyError):
                continue
        me = number(line[18:31].strip())
        if z not in best or (measured, t) > best[z][0]:
            best[z] = ((measured, t), a, me)
    return {z: (a, me) for z, (key, a, me) in best.items()}


def main():
    data = Path(sys.argv[1])
    out = Path(sys.argv[2])
    weights, isotope_masses = read_awaic(data / "element-data" / "awaic2020.txt")
    nubase = longest_lived(data / "nubase2020" / "nubase_1.mas20")
    with open(data / "element-data" / "elements.csv", newline="", encoding="utf-8-sig") as f:
        nist = {int(r["z"]): r for r in csv.DictReader(f)}
    zbl = {}
    for line in (data / "stopping-srim-scoef88" / "SCOEF.88").read_text().split("\n")[:92]:
        cols = line.split()
        zbl[int(cols[0])] = float(cols[4])

    rows = []
    for z in range(1, MAX_Z + 1):
        text = weights.get(z, "").strip()
        if text.startswith("[") and "," in text:
            low, high = (float(v) for v in text[1:-1].split(","))
            mass = CONVENTIONAL[z]
            assert low - 5e-3 <= mass <= high + 5e-3, (z, low, high, mass)   # rounded to the last digit
            origin = "conventional"
        elif text.startswith("["):
            a = int(text[1:-1])
            mass = isotope_masses[(z, a)]
            origin = f"A = {a}"
        elif text:
            mass = number(text)
            origin = "standard"
        else:
            a, me = nubase[z]
            mass = round(a + me / AMU_KEV, 7)
            origin = f"A = {a}"
        gas = z in GASES
        density = 0.0
        mean_i = 0.0
        if z in nist:
            mean_i = float(nist[z]["i"])
            density = float(nist[z]["density"])
        mean_i = ICRU90_MEAN_EXCITATION.get(z, mean_i)
        if gas:
            gas_density = density
            density = zbl.get(z, 0.0)
        else:
            molecule = 2 if z in DIATOMIC else 1
            gas_density = molecule * mass * MOLES_PER_CM3
        if z == 35:   # liquid at room conditions: elements.csv lists its vapour
            density = zbl[z]
        rows.append((z, mass, density, gas_density, mean_i, gas, origin))

    lines = ["// Generated by tools/convert_element_data.py from shared/data: element-data/awaic2020.txt,",
             "// element-data/elements.csv, stopping-srim-scoef88/SCOEF.88, nubase2020/nubase_1.mas20.",
             "// Do not edit; re-run the tool. Row: Z, mass (u), density (g/cm3), gas density at 760 Torr",
             "// and 293.15 K (g/cm3), mean excitation energy I (eV), gas at room conditions; 0 = not known.",
             "// (mass origin: standard atomic weight, CIAAW conventional value, or the longest-lived isotope)"]
    for z, mass, density, gas_density, mean_i, gas, origin in rows:
        lines.append(f"    {{{z}, {mass!r}, {density!r}, {gas_density:.9g}, {mean_i!r}, {'true' if gas else 'false'}}},"
                     f"  // {origin}")
    out.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
