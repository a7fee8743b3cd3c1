"""The isotope table, the isomer table and the isomer list."""
from decimal import Decimal

from dbase import Field
from decimal_text import kev_to_mev, plain
import nubase

VALUE_WIDTH = 13          # the isotope dialog edits at most 13 characters of a field

ISOTOPE_FIELDS = [
    Field('KEY', 8), Field('A', 4), Field('SYMBOL', 2), Field('Z', 4),
    Field('MASSEXC', VALUE_WIDTH), Field('BINDING', VALUE_WIDTH), Field('QBETA', VALUE_WIDTH),
    Field('S2N', VALUE_WIDTH), Field('S2P', VALUE_WIDTH), Field('QALPHA', VALUE_WIDTH),
    Field('SN', VALUE_WIDTH), Field('SP', VALUE_WIDTH),
    Field('HALFLIFE', VALUE_WIDTH), Field('UNIT', 8), Field('HL_ERR', VALUE_WIDTH),
    Field('ME_ERR', VALUE_WIDTH), Field('QBETA_ERR', VALUE_WIDTH), Field('S2N_ERR', VALUE_WIDTH),
    Field('S2P_ERR', VALUE_WIDTH), Field('QALPHA_ERR', VALUE_WIDTH), Field('SN_ERR', VALUE_WIDTH),
    Field('SP_ERR', VALUE_WIDTH),
]

UNKNOWN = '*'

# NUBASE units -> the unit names of the isotope table; the longer ones are carried over to Py.
_UNIT_NAMES = {'ys': 'ys', 'zs': 'zs', 'as': 'as', 'fs': 'fs', 'ps': 'ps', 'ns': 'ns', 'us': 'us',
               'ms': 'ms', 's': 'sec', 'm': 'm', 'h': 'h', 'd': 'd', 'y': 'y', 'ky': 'ky', 'My': 'My',
               'Gy': 'Gy', 'Ty': 'Ty', 'Py': 'Py'}
_TO_PY = {'Ey': 3, 'Zy': 6, 'Yy': 9}


def _mev(pair):
    """Table value (keV, estimated flag) -> MeV text, '*' when unknown."""
    return UNKNOWN if pair is None else plain(kev_to_mev(pair[0]), VALUE_WIDTH)


# The program counts every half-life from 1e20 s on as stable (its half-life look-ups stop there).
STABLE_FROM_S = Decimal('1e20')


def _lives_shorter_than_stable(hl):
    return isinstance(hl, nubase.HalfLife) and hl.measured and hl.seconds() < STABLE_FROM_S


def half_life_fields(state, status):
    """Fields 13, 14 and 15 of the isotope table: the half-life in its unit and its error, or the
    natural abundance in percent for the unit 'stable'.

    A nucleus of the natural isotopic mixture that decays with a measured half-life the program can tell
    from stable (below 1e20 s: 238U, 235U, 232Th, 40K, 87Rb, 231Pa, ...) carries its half-life; one whose
    half-life lies beyond (209Bi, 128Te, 48Ca: double beta decay and the like) keeps its abundance, which
    the chart and the reports show, since a half-life there would change no result."""
    abundance = state.abundance()
    if abundance is not None and not _lives_shorter_than_stable(state.half_life):
        value, unc = abundance
        if unc is None:
            unc_text = '0' if value == 100 else UNKNOWN
        else:
            unc_text = plain(unc, VALUE_WIDTH)
        return plain(value, VALUE_WIDTH), 'stable', unc_text
    hl = state.half_life
    if isinstance(hl, nubase.HalfLife) and not hl.estimated:
        value, unc, unit = hl.value, hl.unc, hl.unit
        if unit in _TO_PY:
            shift = _TO_PY[unit]
            value, unc, unit = value.scaleb(shift), None if unc is None else unc.scaleb(shift), 'Py'
        unc_text = UNKNOWN if unc is None or hl.qualifier in ('<', '>') else plain(unc, VALUE_WIDTH)
        return plain(value, VALUE_WIDTH), _UNIT_NAMES[unit], unc_text
    if hl == 'p-unst' or status == nubase.UNBOUND:
        return UNKNOWN, 'unbound', UNKNOWN
    return UNKNOWN, 'unknown', UNKNOWN


def isotope_records(masses, ground_states, statuses):
    """One record per nucleus of the mass evaluation, sorted by the key Z*1000+N."""
    records = []
    for key in sorted(masses):
        m = masses[key]
        state = ground_states.get(key)
        if m.binding_per_A is None:
            binding = None
        else:
            binding = (m.binding_per_A[0] * m.A, m.binding_per_A[1])
        if state is None:
            hl_fields = (UNKNOWN, 'unknown', UNKNOWN)
        else:
            hl_fields = half_life_fields(state, statuses.get(key))
        rct = m.rct
        records.append([
            '%i' % key, '%i' % m.A, m.symbol[:2], '%i' % m.Z,
            _mev(m.mass_excess), _mev(binding), _mev(m.q_beta),
            _mev(rct['S2n'][0]), _mev(rct['S2p'][0]), _mev(rct['Qa'][0]), _mev(rct['Sn'][0]), _mev(rct['Sp'][0]),
            hl_fields[0], hl_fields[1], hl_fields[2],
            _mev(m.mass_excess_unc), _mev(m.q_beta_unc),
            _mev(rct['S2n'][1]), _mev(rct['S2p'][1]), _mev(rct['Qa'][1]), _mev(rct['Sn'][1]), _mev(rct['Sp'][1]),
        ])
    return records


ISOMER_FIELDS = [
    Field('KEY', 10), Field('A', 4), Field('Z', 4),
    Field('EGAMMA', VALUE_WIDTH), Field('EGAMMA_ERR', VALUE_WIDTH),
    Field('RATIO', VALUE_WIDTH), Field('RATIO_ERR', VALUE_WIDTH),
    Field('HALFLIFE', VALUE_WIDTH), Field('HL_ERR', VALUE_WIDTH),
    Field('ELEVEL', VALUE_WIDTH), Field('ELEVEL_ERR', VALUE_WIDTH),
    Field('JPI', 14),
    Field('IGAMMA', VALUE_WIDTH), Field('IGAMMA_ERR', VALUE_WIDTH),
    Field('MGAMMA', 10), Field('MRATIO', 10), Field('MRATIO_ERR', 10), Field('CONVCOEF', 10),
    Field('CONV_ERR', 10), Field('SOURCE', 30), Field('USERNAME', 20),
]

# The key holds the gamma energy in whole keV in its last four digits.
MAX_KEY_ENERGY_KEV = Decimal(10000)
SOURCE_MEASURED = 'NUBASE2020'
SOURCE_ESTIMATED_ENERGY = 'NUBASE2020, E from systematics'


def isomer_half_life(state):
    """The half-life of an isomeric state, with a printed lower limit for one called stable; else None."""
    hl = state.half_life
    if isinstance(hl, nubase.HalfLife) and not hl.estimated:
        return hl
    return state.stable_limit


def isomer_states(states):
    """Isomers that go into the isomer table: a half-life that is not a systematics estimate, of at least
    1 ns (shorter ones are resonances of unbound nuclei), and an excitation energy between 0 and 10 MeV
    (the key range of one nucleus)."""
    chosen = []
    for s in states:
        if not 1 <= s.level <= 6 or s.Z < 1:
            continue
        hl = isomer_half_life(s)
        if hl is None or hl.seconds() < nubase.UNBOUND_HALF_LIFE_S or s.excitation is None:
            continue
        if not 0 < s.excitation[0] < MAX_KEY_ENERGY_KEV:
            continue
        chosen.append(s)
    return chosen


def _microseconds(d):
    return '%.6g' % float(d * Decimal(10) ** 6)


def isomer_records(isomers):
    rows = []
    for s in isomers:
        energy, estimated = s.excitation
        energy_text = plain(energy, VALUE_WIDTH)
        energy_unc = '' if s.excitation_unc is None else plain(s.excitation_unc[0], VALUE_WIDTH)
        hl = isomer_half_life(s)
        hl_unc = hl.unc_seconds() if hl.qualifier in ('', '~') else None
        key = s.A * 1000000 + s.Z * 10000 + int(energy)
        rows.append((key, energy, [
            '%u' % key, '%d' % s.A, '%d' % s.Z,
            energy_text, energy_unc,
            '', '',                                      # isomeric ratio unknown
            _microseconds(hl.seconds()), '' if hl_unc is None else _microseconds(hl_unc),
            energy_text, energy_unc,
            s.jpi,
            '', '',                                      # gamma intensity unknown
            '', '', '', '', '',
            SOURCE_ESTIMATED_ENERGY if estimated else SOURCE_MEASURED, '',
        ]))
    rows.sort(key=lambda r: (r[0], r[1]))
    return [r[2] for r in rows]


# Isomer list: nuclei with an isomer of at least this half-life (the list holds at most 500 nuclei).
LIST_MIN_HALF_LIFE_S = Decimal(10)
MAX_LIST_ENTRIES = 500
TAGGING_WINDOW_S = (Decimal('100e-9'), Decimal('1e-3'))   # delayed gammas seen after a flight
LONG_LIVED_S = Decimal(3600)


def isomer_list(isomers, ground_states):
    """Lines '178Hf,0,bits' for the nuclei with a long-lived isomer, in order of Z and N.

    Mark bits: 1 an isomer in the delayed-gamma tagging window (100 ns to 1 ms), 2 an isomer living at
    least an hour, 4 an isomer living longer than the ground state. The document number is 0: no isomer
    chart pictures come with the installation.
    """
    by_nucleus = {}
    for s in isomers:
        by_nucleus.setdefault(s.key, []).append(s)
    lines = []
    for key in sorted(by_nucleus):
        group = by_nucleus[key]
        lives = [isomer_half_life(s).seconds() for s in group]
        if max(lives) < LIST_MIN_HALF_LIFE_S:
            continue
        bits = 0
        if any(TAGGING_WINDOW_S[0] <= t < TAGGING_WINDOW_S[1] for t in lives):
            bits |= 1
        if max(lives) >= LONG_LIVED_S:
            bits |= 2
        gs = ground_states.get(key)
        if gs is not None and isinstance(gs.half_life, nubase.HalfLife) and gs.abundance() is None \
                and max(lives) > gs.half_life.seconds():
            bits |= 4
        lines.append('%d%s,0,%d' % (group[0].A, group[0].symbol, bits))
    if len(lines) > MAX_LIST_ENTRIES:
        raise ValueError('isomer list: %d nuclei, the program reads %d' % (len(lines), MAX_LIST_ENTRIES))
    return lines
