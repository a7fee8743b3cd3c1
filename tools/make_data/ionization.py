"""Successive ionisation energies of Z = 1..110 with the ground-state configuration of every ion.

Output lines 'Z,k,energy_eV,1,shells': k is the number of electrons before the ionisation (k = Z for the
neutral atom); each line's note is the ion's ground shells in the program's notation ("1s2.2s2.2p6",
"[Ne].3s2.3p6"). Energies come from the PlasmaPy export of the NIST Atomic Spectra Database, the
configurations from a scrape of the same database (nist.json). What neither source gives is taken from the
ion's isoelectronic sequence (same k) and marked with a trailing "?", as is every ion of Z = 104..110, whose
values are theoretical or extrapolated:
- an energy: a quadratic in Z fitted to the five heaviest members of the sequence with a known energy
  (with fewer than three, the same charge state of the neighbouring elements instead);
- a configuration: that of the sequence member nearest in Z (with none, the ion with one electron fewer and
  one more electron in its last open shell).
"""
import json
import re

MAX_Z = 110
FIRST_EXTRAPOLATED_Z = 104
UNSURE = '?'
FIT_MEMBERS = 5

# The cores the program writes, each as its full list of shells, largest first.
_NE = ['1s2', '2s2', '2p6']
_AR = _NE + ['3s2', '3p6']
_KR = _AR + ['3d10', '4s2', '4p6']
_CD = _KR + ['4d10', '5s2']
_XE = _CD + ['5p6']
_HG = _XE + ['4f14', '5d10', '6s2']
_RN = _HG + ['6p6']
PROGRAM_CORES = [('[Rn]', _RN), ('[Hg]', _HG), ('[Xe]', _XE), ('[Cd]', _CD), ('[Kr]', _KR), ('[Ar]', _AR),
                 ('[Ne]', _NE)]
# The cores of the database's notation.
_SOURCE_CORES = {'[He]': ['1s2'], '[Ne]': _NE, '[Ar]': _AR, '[Kr]': _KR, '[Cd]': _CD, '[Xe]': _XE, '[Hg]': _HG,
                 '[Rn]': _RN}
_CAPACITY = {'s': 2, 'p': 6, 'd': 10, 'f': 14, 'g': 18}
_SHELL = re.compile(r'(\d)([spdfg])(\d*)')


def _species(key):
    """'Fe' -> ('Fe', 0); 'Fe 2+' -> ('Fe', 2)."""
    parts = key.split()
    if len(parts) == 1:
        return parts[0], 0
    return parts[0], int(parts[1].rstrip('+'))


def read_energies(path, atomic_numbers):
    """{(Z, k): energy text in eV} of ionization_energy.json; atomic_numbers maps element symbols to Z.

    The hydrogen isotopes D and T are listed besides H and are left out.
    """
    with open(path, encoding='utf-8') as f:
        table = json.load(f)
    energies = {}
    for key, record in table.items():
        symbol, charge = _species(key)
        Z = atomic_numbers.get(symbol)
        if Z is None or symbol in ('D', 'T') or Z > MAX_Z:
            continue
        energies[(Z, Z - charge)] = repr(float(record['ionization energy']))
    return energies


def read_shells(path):
    """{(Z, k): ground shells as the database writes them ('[Ne]3s23p6')} of nist.json."""
    with open(path, encoding='utf-8') as f:
        table = json.load(f)
    shells = {}
    for element in table.values():
        for record in element.values():
            Z = int(record['At. Num.'])
            charge = int(record['Ion  Charge'].lstrip('+'))
            text = next((v for key, v in record.items() if key.startswith('Ground  Shells')), '').strip()
            if text and 1 <= Z <= MAX_Z:
                shells[(Z, Z - charge)] = text
    return shells


def _split_shells(text):
    """'3s23p6' -> ['3s2', '3p6']: a shell is n, l and the count, where the count's digits end before the
    digit that starts the next shell; a shell written without a count holds one electron and keeps that form.
    """
    shells = []
    rest = text
    while rest:
        m = re.match(r'(\d)([spdfg])(\d*)', rest)
        if not m:
            raise ValueError('not a shell list: %r' % text)
        n, l, digits = m.groups()
        if len(digits) > 0 and m.end() < len(rest):   # the last digit is the next shell's n
            digits = digits[:-1]
        shells.append(n + l + digits)
        rest = rest[len(n) + 1 + len(digits):]
    return shells


def expand(text):
    """The full shell list of a configuration in the database's notation ('[Ne]3s' -> 1s2 2s2 2p6 3s)."""
    m = re.match(r'(\[[A-Z][a-z]?\])?(.*)$', text)
    core, rest = m.groups()
    shells = list(_SOURCE_CORES[core]) if core else []
    return shells + _split_shells(rest)


def program_notation(shells):
    """A shell list written as the program writes it: the largest core it holds, then the other shells in
    their order, joined by '.'. A configuration that is a core itself is written with the core below it
    ('[Ne].3s2.3p6' for argon, '1s2.2s2.2p6' for neon)."""
    for name, core in PROGRAM_CORES:
        if len(shells) > len(core) and all(s in shells for s in core):
            return '.'.join([name] + [s for s in shells if s not in core])
    return '.'.join(shells)


def _electrons(shell):
    m = _SHELL.fullmatch(shell)
    return int(m.group(3)) if m.group(3) else 1


def _add_electron(shells):
    """The shell list with one more electron in its last shell that is not full."""
    result = list(shells)
    for i in range(len(result) - 1, -1, -1):
        m = _SHELL.fullmatch(result[i])
        count = _electrons(result[i])
        if count < _CAPACITY[m.group(2)]:
            result[i] = m.group(1) + m.group(2) + str(count + 1)
            return result
    raise ValueError('no open shell in %r' % shells)


def quadratic_at(points, x):
    """The least-squares quadratic through points [(x, y)] (at least three) evaluated at x."""
    x0 = sum(p for p, _ in points) / len(points)   # centred for a well-conditioned system
    s = [sum((p - x0) ** i for p, _ in points) for i in range(5)]
    t = [sum(y * (p - x0) ** i for p, y in points) for i in range(3)]
    a = [[s[0], s[1], s[2], t[0]], [s[1], s[2], s[3], t[1]], [s[2], s[3], s[4], t[2]]]
    for col in range(3):                          # Gauss-Jordan elimination
        pivot = max(range(col, 3), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        for r in range(3):
            if r != col:
                f = a[r][col] / a[col][col]
                a[r] = [a[r][c] - f * a[col][c] for c in range(4)]
    c = [a[i][3] / a[i][i] for i in range(3)]
    d = x - x0
    return c[0] + c[1] * d + c[2] * d * d


def _extrapolated_energy(energies, Z, k):
    sequence = sorted((z, float(v)) for (z, kk), v in energies.items() if kk == k)[-FIT_MEMBERS:]
    if len(sequence) < 3:   # near-neutral superheavy ions: along the charge state q = Z - k instead
        q = Z - k
        sequence = sorted((z, float(v)) for (z, kk), v in energies.items() if z - kk == q)[-FIT_MEMBERS:]
    return quadratic_at(sequence, Z)


def _sequence_shells(shells, Z, k):
    members = [z for (z, kk) in shells if kk == k]
    if members:
        nearest = min(members, key=lambda z: (abs(z - Z), z))
        return expand(shells[(nearest, k)])
    return _add_electron(_sequence_shells(shells, Z, k - 1))


def ionization_lines(energies, shells):
    """Lines by Z, and within an element from the neutral atom up: every charge state of Z = 1..110."""
    lines = []
    for Z in range(1, MAX_Z + 1):
        for k in range(Z, 0, -1):
            unsure = Z >= FIRST_EXTRAPOLATED_Z
            if (Z, k) in energies:
                energy = energies[(Z, k)]
            else:
                energy = '%.2f' % _extrapolated_energy(energies, Z, k)
                unsure = True
            if (Z, k) in shells:
                configuration = expand(shells[(Z, k)])
            else:
                configuration = _sequence_shells(shells, Z, k)
                unsure = True
            note = program_notation(configuration) + (UNSURE if unsure else '')
            lines.append('%d,%d,%s,1,%s' % (Z, k, energy, note))
    return lines
