"""Self-check of the built files: layout rules of each format, order, completeness against AME2020 and
NUBASE2020, and a few values known from the literature. Returns a list of problems (empty when sound)."""
from decimal import Decimal, InvalidOperation
import re

import dbase
import materials

ISOTOPE_UNITS = ['ys', 'zs', 'as', 'fs', 'ps', 'ns', 'us', 'ms', 'sec', 'm', 'h', 'd', 'y', 'ky', 'My', 'Gy',
                 'Ty', 'Py', 'stable', 'unbound', 'unknown', 'private']
_DIGITS_AND_POINT = re.compile(r'^[0-9.]+$')

# Mass excesses (MeV) as published in AME2020 (Chinese Physics C 45, 030003 (2021)), rounded,
# with the tolerance each is checked to: they catch a wrong column or a wrong unit, not the evaluation.
KNOWN_MASS_EXCESS = {
    6006: (Decimal('0'), Decimal('0')),                 # 12C defines the unit
    82126: (Decimal('-21.7485'), Decimal('0.0001')),    # 208Pb
    50082: (Decimal('-76.5466'), Decimal('0.0001')),    # 132Sn
    50050: (Decimal('-57.148'), Decimal('0.001')),      # 100Sn
    28050: (Decimal('-34.88'), Decimal('0.01')),        # 78Ni, from systematics
}


def _number(text):
    try:
        return Decimal(text)
    except InvalidOperation:
        return None


def _lines(path):
    with open(path, encoding='ascii') as f:
        return f.read().split('\n')[:-1]


def check_isotope_table(folder, masses, ground_states, abundance_path, problems):
    names, records = dbase.read_dbf(folder / 'zefo2016.dbf')
    if len(names) != 22:
        problems.append('isotope table: %d fields, 22 expected' % len(names))
        return
    keys = [int(r[0]) for r in records]
    if keys != sorted(set(keys)):
        problems.append('isotope table: keys not strictly ascending')
    missing = set(masses) - set(keys)
    if missing:
        problems.append('isotope table: %d AME2020 nuclei missing, e.g. %d' % (len(missing), min(missing)))
    missing = set(ground_states) - set(keys)
    if missing:
        problems.append('isotope table: %d NUBASE2020 ground states missing, e.g. %d' % (len(missing), min(missing)))
    by_key = {}
    for r in records:
        key, A, Z = int(r[0]), int(r[1]), int(r[3])
        by_key[key] = r
        if key != Z * 1000 + (A - Z):
            problems.append('isotope table: key %d does not match A=%d Z=%d' % (key, A, Z))
        for k in list(range(4, 12)) + list(range(15, 22)):
            if r[k] != '*' and _number(r[k]) is None:
                problems.append('isotope table %d: field %d %r is neither a number nor *' % (key, k + 1, r[k]))
        unit = r[13]
        if unit not in ISOTOPE_UNITS:
            problems.append('isotope table %d: unit %r' % (key, unit))
        elif ISOTOPE_UNITS.index(unit) <= 17:
            if not _DIGITS_AND_POINT.match(r[12]) or not (r[14] == '*' or _DIGITS_AND_POINT.match(r[14])):
                problems.append('isotope table %d: half-life %r error %r' % (key, r[12], r[14]))
        elif unit == 'stable':
            value = _number(r[12])
            if value is None or not 0 < value <= 100:
                problems.append('isotope table %d: abundance %r' % (key, r[12]))
        elif r[12] != '*' or r[14] != '*':
            problems.append('isotope table %d: %s entry with %r, %r' % (key, unit, r[12], r[14]))
    check_abundances(abundance_path, records, problems)
    for key, (value, tolerance) in KNOWN_MASS_EXCESS.items():
        got = _number(by_key[key][4])
        if got is None or abs(got - value) > tolerance:
            problems.append('isotope table: mass excess of %d is %s, literature %s' % (key, by_key[key][4], value))
    expected = {6008: ('5.70', 'ky', '0.03'),            # 14C
                92146: ('4.463', 'Gy', '0.003'),          # 238U: natural, its half-life
                19021: ('1.248', 'Gy', '0.003'),          # 40K
                91140: ('32.65', 'ky', '0.20'),           # 231Pa
                83126: ('100', 'stable', '0'),            # 209Bi: beyond 1e20 s, its abundance
                72106: ('27.28', 'stable', '0.28')}       # 178Hf
    for key, fields in expected.items():
        if tuple(by_key[key][12:15]) != fields:
            problems.append('isotope table %d: half-life fields %s, expected %s' % (key, by_key[key][12:15], fields))


def check_abundances(abundance_path, records, problems):
    """The abundances of the isotope table against the IAEA extraction of NUBASE2020 (values only: the two
    files round some uncertainties differently)."""
    reference = {}
    with open(abundance_path, encoding='ascii') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            Z, A = int(line[0:4]), int(line[4:8])
            reference[Z * 1000 + A - Z] = Decimal(line[12:22])
    table = {int(r[0]): Decimal(r[12]) for r in records if r[13] == 'stable'}
    for key, value in reference.items():
        if key in table and table[key] != value:
            problems.append('isotope table %d: abundance %s, RIPL-4 abundance.dat %s' % (key, table[key], value))


def check_isomer_table(folder, problems):
    names, records = dbase.read_dbf(folder / 'isomer.dbf')
    if len(names) != 21:
        problems.append('isomer table: %d fields, 21 expected' % len(names))
        return
    keys = [int(r[0]) for r in records]
    if keys != sorted(keys):
        problems.append('isomer table: keys not ascending')
    for r in records:
        A, Z, energy = int(r[1]), int(r[2]), Decimal(r[3])
        if int(r[0]) != A * 1000000 + Z * 10000 + int(energy):
            problems.append('isomer table: key %s does not match A=%d Z=%d E=%s' % (r[0], A, Z, r[3]))
    hf = [(r[3], r[7]) for r in records if r[1] == '178' and r[2] == '72']
    if hf != [('1147.416', '4e+06'), ('2446.09', '9.78265e+14'), ('2572.4', '68')]:
        problems.append('isomer table: 178Hf states %s' % hf)


def check_grid(path, allowed, problems):
    lines = _lines(path)
    if len(lines) != 201 or any(len(l) != 501 for l in lines):
        problems.append('%s: not 201 lines of 501 characters' % path.name)
        return None
    if lines[0] != '0' * 501:
        problems.append('%s: row Z=0 is not all 0' % path.name)
    if set(''.join(lines)) - set(allowed):
        problems.append('%s: characters outside %r' % (path.name, allowed))
    return lines


def check_grids(folder, ground_states, problems):
    status = check_grid(folder / 'table2016.iso', '0123456789:;<=>?@AB', problems)
    discovery = check_grid(folder / 'discovery.iso', '01', problems)
    if status is None or discovery is None:
        return
    for key, s in ground_states.items():
        if s.Z >= 1 and status[s.Z][s.N] == '0':
            problems.append('status grid: NUBASE2020 nucleus %s has no class' % s.name)
    known = {(6, 6): '1', (6, 8): '3', (92, 146): '5', (50, 50): '2', (28, 50): '3', (4, 4): '?', (3, 8): 'A'}
    for (Z, N), code in known.items():
        if status[Z][N] != code:
            problems.append('status grid: Z=%d N=%d is %r, expected %r' % (Z, N, status[Z][N], code))
    if discovery[6][8] != '1' or discovery[92][146] != '1':
        problems.append('discovery grid: 14C or 238U not marked')
    listed = {}
    for line in _lines(folder / 'nubtab03_mode.txt'):
        if line.startswith('!'):
            continue
        key, code = map(int, line.split())
        listed[key] = code
    for key, code in listed.items():
        Z, N = divmod(key, 1000)
        if status[Z][N] != chr(ord('0') + code):
            problems.append('decay-mode list: %d is %d, the status grid %r' % (key, code, status[Z][N]))
    if len(listed) != sum(1 for s in ground_states.values() if s.Z >= 1):
        problems.append('decay-mode list: %d nuclei, NUBASE2020 has more' % len(listed))


_LEGEND_LINE = re.compile(r'^"([^"]{1,12})" ([0-9]+)$')   # names stand whole in the legend's boxes


def check_legend(path, status_lines, entries, problems):
    """A legend: entries quoted lines of a name and a colour below 2^24, then only lines without quotes;
    every status code of the grid has a named entry (code k on line k - 1)."""
    lines = _lines(path)
    quoted = [l for l in lines if '"' in l]
    if lines[:len(quoted)] != quoted:
        problems.append('%s: a line without a quote stands among the entries' % path.name)
    if len(quoted) != entries:
        problems.append('%s: %d entries, %d expected' % (path.name, len(quoted), entries))
    for k, line in enumerate(quoted):
        m = _LEGEND_LINE.match(line)
        if not m or int(m.group(2)) >= 1 << 24:
            problems.append('%s: line %d %r is not a quoted name and a colour' % (path.name, k + 1, line))
    if status_lines is not None:
        codes = {ord(c) - ord('0') for c in ''.join(status_lines)} - {0}
        beyond = sorted(c for c in codes if c > len(quoted))
        if beyond:
            problems.append('%s: status codes %s of the grid have no entry' % (path.name, beyond))


def check_legends(folder, problems):
    status = _lines(folder / 'table2016.iso')
    check_legend(folder / 'decay_mode2017.isolist', status, 18, problems)
    check_legend(folder / 'rates' / 'DURM_decay.isolist', status, 19, problems)
    if _lines(folder / 'rates' / 'DURM_decay.isolist')[18:19] != ['"New isotope" 33023']:
        problems.append('DURM_decay.isolist: code 19 is not the new isotopes')


def read_value_table(path, problems):
    table = {}
    last = 0
    for line in _lines(path):
        if line.startswith('!'):
            continue
        parts = line.split()
        key = int(parts[0])
        Z, N = divmod(key, 1000)
        if key <= last or not 1 <= Z <= 200 or N > 500 or len(parts) not in (2, 3):
            problems.append('%s: bad or unordered line %r' % (path.name, line))
        last = key
        table[key] = [float(p) for p in parts[1:]]
    return table


def check_value_tables(folder, problems):
    year = 31556926.0
    beta = read_value_table(folder / 'beta_halflives.ztime', problems)
    alpha = read_value_table(folder / 'alpha_halflives.ztime', problems)
    branching = read_value_table(folder / 'branching_ratio.zbase', problems)
    if any(v[0] <= 0 for v in list(beta.values()) + list(alpha.values())):
        problems.append('half-life tables: a half-life is not positive')
    if any(not 0 <= v[0] <= 1 for v in branching.values()):
        problems.append('branching table: a share outside 0..1')
    checks = [(beta, 6008, 5700 * year, 'beta 14C'), (alpha, 92146, 4.463e9 * year, 'alpha 238U'),
              (beta, 19021, 1.248e9 * year, 'beta 40K'), (branching, 19021, 0.1072, 'branching 40K'),
              (branching, 83129, 0.3594, 'branching 212Bi')]
    for table, key, value, what in checks:
        got = table.get(key, [None])[0]
        if got is None or abs(got / value - 1) > 1e-5:
            problems.append('%s: %s, expected %g' % (what, got, value))
    for name, value in [('FRDM2012.zmx', -20.920), ('WS4.zmx', -21.268), ('HFB27.zmx', -21.566),
                        ('AME2016.zmx', -21.748598)]:
        table = read_value_table(folder / name, problems)
        got = table.get(82126, [None])[0]
        if got is None or abs(got / value - 1) > 1e-6:
            problems.append('%s: 208Pb %s, expected %g' % (name, got, value))


def check_ionization(folder, problems):
    seen = {}
    for number, line in enumerate(_lines(folder / 'ionization.csv'), 1):
        parts = line.split(',')
        if len(line) > 199 or len(parts) < 4 or (parts[3] != '0') != (len(parts) > 4):
            problems.append('ionization.csv line %d: %r' % (number, line))
            continue
        seen[(int(parts[0]), int(parts[1]))] = float(parts[2])
        unsure = line.endswith('?')
        if len(parts) < 5 or (int(parts[0]) >= 104 and not unsure):
            problems.append('ionization.csv line %d: no ground shells, or no "?" beyond Z = 103: %r'
                            % (number, line))
    incomplete = [Z for Z in range(1, 111) if any((Z, k) not in seen for k in range(1, Z + 1))]
    if incomplete:
        problems.append('ionization.csv: charge states missing for Z = %s' % incomplete)
    if abs(seen.get((1, 1), 0) - 13.598434599702) > 1e-9:
        problems.append('ionization.csv: hydrogen %s eV' % seen.get((1, 1)))


def _chemical_formula(formula):
    return [(s, int(n) if n else 1) for s, n in re.findall(r'([A-Z][a-z]?)(\d*)', formula)]


def check_compounds(folder, element_symbols, problems):
    sections = 0
    for line in _lines(folder / 'compound.dat'):
        if line.startswith('*'):
            sections += 1
            continue
        if sections == 0:
            continue
        parts = line.split(',', 2)      # the first comma ends the name, the second the formula
        if len(parts) < 3 or _number(parts[2]) is None or not _number(parts[2]) > 0:
            problems.append('compound.dat: row %r is not name,formula,density' % line)
            continue
        name, formula, density = parts
        read = materials.parse_formula(formula)
        if len(name) > materials.NAME_COLUMNS or len(formula) > materials.FORMULA_COLUMNS:
            problems.append('compound.dat: %r too wide for the list columns' % line)
        if read != _chemical_formula(formula):
            problems.append('compound.dat: %s reads as %s' % (formula, read))
        unknown = [s for s, _ in read if s not in element_symbols and s != 'D']
        if unknown:
            problems.append('compound.dat: %s has unknown symbols %s' % (formula, unknown))
    if sections != 4:
        problems.append('compound.dat: %d sections, 4 expected' % sections)


def check_isomer_list(folder, element_symbols, problems):
    lines = _lines(folder / 'isomers.txt')
    if len(lines) > 500:
        problems.append('isomers.txt: %d lines, the program reads 500' % len(lines))
    for line in lines:
        m = re.match(r'^(\d+)([A-Z][a-z]?),0,([0-7])$', line)
        if not m or m.group(2) not in element_symbols:
            problems.append('isomers.txt: %r' % line)
    if '178Hf,0,3' not in lines or '180Ta,0,7' not in lines:
        problems.append('isomers.txt: 178Hf or 180Ta missing or marked otherwise')


# Empirical barriers (MeV, inner and outer) as RIPL-4 lists them; 208Pb has a single hump.
KNOWN_BARRIERS = {(92, 238): ('6.30', '5.70'), (94, 240): ('6.05', '5.15'), (82, 208): ('27.4', '27.4')}


def check_fission_barriers(folder, problems):
    seen = {}
    for line in _lines(folder / 'fis-barrier-user.dat'):
        if line.startswith('#'):
            continue
        parts = line.split()
        if len(parts) != 4 or not (parts[0].isdigit() and parts[1].isdigit()) \
                or any(_number(p) is None or not _number(p) > 0 for p in parts[2:]):
            problems.append('fis-barrier-user.dat: %r is not "Z A inner outer" with positive barriers' % line)
            continue
        Z, A = int(parts[0]), int(parts[1])
        if (Z, A) in seen or not 0 < Z < A:
            problems.append('fis-barrier-user.dat: Z=%d A=%d repeated or impossible' % (Z, A))
        seen[(Z, A)] = tuple(parts[2:])
    for nucleus, barriers in KNOWN_BARRIERS.items():
        if seen.get(nucleus) != barriers:
            problems.append('fis-barrier-user.dat: Z=%d A=%d has %s, RIPL-4 lists %s'
                            % (nucleus + (seen.get(nucleus), barriers)))


def run(folder, masses, ground_states, abundance_path):
    problems = []
    element_symbols = {m.symbol for m in masses.values() if m.Z >= 1}
    check_isotope_table(folder, masses, ground_states, abundance_path, problems)
    check_isomer_table(folder, problems)
    check_grids(folder, ground_states, problems)
    check_legends(folder, problems)
    check_value_tables(folder, problems)
    check_ionization(folder, problems)
    check_compounds(folder, element_symbols, problems)
    check_isomer_list(folder, element_symbols, problems)
    check_fission_barriers(folder, problems)
    return problems
