"""The user fission-barrier table "fis-barrier-user.dat" from the RIPL-4 empirical barriers.

Source record (fortran (2i4,1x,a2,2x,2(2x,a2,f8.2,f3.1,f5.2,f4.2))): Z, A, symbol, then per hump the saddle
symmetry, the height, its uncertainty, the curvature and its uncertainty (MeV). Pre-actinides carry only
the first hump. Output: '#' comment lines, then "Z A inner outer" (MeV) with the digits the source prints.
"""
from decimal import Decimal


def read_empirical_barriers(path):
    """[(Z, A, inner, outer)] in file order; outer is None for a single-humped barrier."""
    rows = []
    with open(path, encoding='ascii') as f:
        for number, line in enumerate(f, 1):
            if line.startswith('#') or not line.strip():
                continue
            parts = line.split()
            if len(parts) not in (6, 13):
                raise ValueError('%s line %d: %d fields, 6 or 13 expected' % (path, number, len(parts)))
            Z, A = int(parts[0]), int(parts[1])
            inner = Decimal(parts[4])
            outer = Decimal(parts[9]) if len(parts) == 13 else None
            rows.append((Z, A, inner, outer))
    return rows


def user_table_text(rows, source_note):
    """The table: a single-humped barrier is the nucleus's only barrier, so it stands in both columns."""
    lines = ['# Empirical fission barrier heights (MeV), one nucleus per line: Z A inner outer',
             '# ' + source_note,
             '# A single-humped barrier (the nuclei up to Z = 89) is given as both the inner and the outer one.']
    seen = set()
    for Z, A, inner, outer in sorted(rows, key=lambda r: (r[0], r[1])):
        if (Z, A) in seen:
            raise ValueError('two rows for Z=%d A=%d' % (Z, A))
        seen.add((Z, A))
        if outer is None:
            outer = inner
        lines.append('%3d %3d %5s %5s' % (Z, A, inner, outer))
    return '\n'.join(lines) + '\n'
