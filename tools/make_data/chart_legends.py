"""Legends (ISOLIST files) of the maps coloured by a nuclide status grid: the half-life map's legend of the
decay classes of table2016.iso, and the facility chart's, which adds the class of the nuclei that a
facility's rates would make for the first time.

A legend is read line by line: line k (from 0) names and colours status code k + 1 as a name in double
quotes followed by the colour as a decimal number (red + 256 green + 65536 blue). Reading stops at the
first line without a double quote, so the closing note carries none.
"""
import nubase

# The names of the status codes in the legend: the decay modes of each class, short enough (12 characters
# at the most) to stand whole in the legend's boxes beside the map.
CLASS_NAMES = {
    nubase.STABLE: 'Stable',
    nubase.BETAP: 'Beta+',
    nubase.BETAM: 'Beta-',
    nubase.BETAP_BETAM: 'Beta+ Beta-',
    nubase.ALPHA: 'Alpha',
    nubase.ALPHA_BETAP: 'Alpha Beta+',
    nubase.ALPHA_BETAM: 'Alpha Beta-',
    nubase.PROTON: 'Proton',
    nubase.PROTON_BETAP: 'Proton Beta+',
    nubase.PROTON_ALPHA: 'Proton Alpha',
    nubase.SF: 'SF',
    nubase.SF_BETAP: 'SF Beta+',
    nubase.SF_BETAM: 'SF Beta-',
    nubase.SF_ALPHA: 'SF Alpha',
    nubase.UNBOUND: 'Unbound',
    nubase.UNKNOWN: 'Unknown',
    nubase.BETAM_N: 'Beta- Beta-n',
    nubase.BETAP_P: 'Beta+ Beta+p',
}
# The colours of the classes: the program's default cell backgrounds of its chart of nuclides (settings
# [Decay_Background]), so that a map coloured by the status grid reads like the chart.
CLASS_COLOURS = {
    nubase.STABLE: 12632256, nubase.BETAP: 255, nubase.BETAM: 14680144, nubase.BETAP_BETAM: 16776960,
    nubase.ALPHA: 65535, nubase.ALPHA_BETAP: 13981098, nubase.ALPHA_BETAM: 11380054, nubase.PROTON: 16711935,
    nubase.PROTON_BETAP: 11141290, nubase.PROTON_ALPHA: 5929120, nubase.SF: 65280, nubase.SF_BETAP: 3328150,
    nubase.SF_BETAM: 8302127, nubase.SF_ALPHA: 32778, nubase.UNBOUND: 4737096, nubase.UNKNOWN: 8421504,
    nubase.BETAM_N: 15075910, nubase.BETAP_P: 2302970,
}

# The facility chart's mark of an unknown nucleus that the run would make: orange (255, 128, 0), a colour
# no decay class has, so that the new isotopes stand out at the edge of the known nuclei.
NEW_ISOTOPE = 19
NEW_ISOTOPE_NAME = 'New isotope'
NEW_ISOTOPE_COLOUR = 255 + 256 * 128

CITATION = 'F.G. Kondev et al., Chinese Physics C 45, 030001 (2021)'


def _legend(entries, note_lines):
    lines = ['"%s" %d' % (name, colour) for name, colour in entries]
    return '\n'.join(lines + ['! ' + n for n in note_lines]) + '\n'


def _class_entries(statuses):
    """(name, colour) of the status codes 1..18; every class that a NUBASE2020 nucleus was given must be
    among them."""
    given = {code for code, _ in statuses.values()}
    unnamed = given - set(CLASS_NAMES) - {nubase.DOESNT_EXIST}
    if unnamed:
        raise ValueError('decay classes without a legend entry: %s' % sorted(unnamed))
    codes = range(nubase.STABLE, max(CLASS_NAMES) + 1)
    return [(CLASS_NAMES[c], CLASS_COLOURS[c]) for c in codes]


def decay_mode_legend(statuses):
    """The legend of table2016.iso: the decay classes of the NUBASE2020 ground states."""
    return _legend(_class_entries(statuses),
                   ['Legend of the decay classes of table2016.iso, the ground states of NUBASE2020:',
                    CITATION + '. Made by tools/make_data.'])


def facility_legend(statuses):
    """The facility chart's legend: the decay classes and the new isotopes (code 19)."""
    return _legend(_class_entries(statuses) + [(NEW_ISOTOPE_NAME, NEW_ISOTOPE_COLOUR)],
                   ['Legend of the facility chart: the decay classes of the NUBASE2020 ground states',
                    '(' + CITATION + ') and the unknown nuclei the facility',
                    'would make within the run. Made by tools/make_data.'])
