"""Regenerates the installation data files of data/ from the public evaluations in ../shared/data.

    python3 tools/make_data [--source DIR] [--out DIR] [--verify]

--verify builds into a temporary folder and compares with the files in --out byte for byte (exit 1 on any
difference) instead of writing. Either way the self-check of checks.py runs on the files built.
"""
import argparse
import filecmp
from pathlib import Path
import sys
import tempfile

import ame
import chart_legends
import checks
import dbase
import decay_files
import fission_barrier_files
import ionization
import mass_files
import materials
import nubase
import nuclide_files

ROOT = Path(__file__).resolve().parents[2]

# Output file names, as the program looks them up in its "bin" folder (matched without regard to case).
ISOTOPE_TABLE = 'zefo2016.dbf'
ISOMER_TABLE = 'isomer.dbf'
STATUS_GRID = 'table2016.iso'
DISCOVERY_GRID = 'discovery.iso'
DECAY_MODE_LIST = 'nubtab03_mode.txt'
BETA_HALF_LIVES = 'beta_halflives.ztime'
ALPHA_HALF_LIVES = 'alpha_halflives.ztime'
BRANCHING_RATIOS = 'branching_ratio.zbase'
IONIZATION = 'ionization.csv'
ISOMER_LIST = 'isomers.txt'
COMPOUNDS = 'compound.dat'
# The legends of the maps coloured by the status grid: the half-life map's (beside the grid) and the
# facility chart's (in "rates", beside the facility's rate tables).
DECAY_MODE_LEGEND = 'decay_mode2017.isolist'
FACILITY_LEGEND = 'rates/DURM_decay.isolist'
THEORY_TABLES = [      # (output, RIPL-4 file, title)
    ('FRDM2012.zmx', 'mass-frdm12.dat',
     'FRDM(2012) mass excesses (MeV): P. Moller, A.J. Sierk, T. Ichikawa, H. Sagawa, ADNDT 109-110, 1 (2016)'),
    ('WS4.zmx', 'mass-ws4.dat',
     'WS4 mass excesses (MeV): N. Wang, M. Liu, X. Wu, J. Meng, Phys. Lett. B 734, 215 (2014)'),
    ('HFB27.zmx', 'mass-hfb27.dat',
     'HFB-27 mass excesses (MeV): S. Goriely, N. Chamel, J.M. Pearson, Phys. Rev. C 88, 061302(R) (2013)'),
]
AME2016_TABLE = 'AME2016.zmx'
FISSION_BARRIERS = 'fis-barrier-user.dat'
FISSION_BARRIER_NOTE = ('RIPL-4 empirical-barriers-ripl4.dat (R. Capote, M. Sin, IAEA 2025) of the IAEA RIPL-4 '
                        'library (R. Capote et al., Nucl. Data Sheets 110, 3107 (2009)); made by tools/make_data')

NUBASE_CITATION = 'NUBASE2020: F.G. Kondev et al., Chinese Physics C 45, 030001 (2021)'
MADE_BY = 'made by tools/make_data'


def write_text(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    with open(path, 'w', encoding='ascii', newline='\n') as f:
        f.write(text)


def build(source, out):
    masses = ame.read_ame2020(source / 'ame2020')
    states = nubase.read_nubase(source / 'nubase2020' / 'nubase_1.mas20')
    ground_states = {s.key: s for s in states if s.level == 0}
    statuses = decay_files.statuses_of(ground_states)

    dbase.write_dbf(out / ISOTOPE_TABLE, nuclide_files.ISOTOPE_FIELDS,
                    nuclide_files.isotope_records(masses, ground_states, statuses))
    isomers = nuclide_files.isomer_states(states)
    dbase.write_dbf(out / ISOMER_TABLE, nuclide_files.ISOMER_FIELDS, nuclide_files.isomer_records(isomers))
    write_text(out / ISOMER_LIST, '\n'.join(nuclide_files.isomer_list(isomers, ground_states)) + '\n')

    write_text(out / STATUS_GRID, decay_files.status_grid(statuses))
    write_text(out / DISCOVERY_GRID, decay_files.discovery_grid(ground_states))
    write_text(out / DECAY_MODE_LIST, decay_files.decay_mode_list(statuses))
    write_text(out / DECAY_MODE_LEGEND, chart_legends.decay_mode_legend(statuses))
    write_text(out / FACILITY_LEGEND, chart_legends.facility_legend(statuses))
    write_text(out / BETA_HALF_LIVES, decay_files.value_table(
        ['Partial beta half-lives (s, beta-minus and beta-plus/EC together) of measured ground-state',
         'half-lives and branchings; ' + NUBASE_CITATION + '; ' + MADE_BY],
        decay_files.partial_half_lives(ground_states, ['B-', 'B+'])))
    write_text(out / ALPHA_HALF_LIVES, decay_files.value_table(
        ['Partial alpha half-lives (s) of measured ground-state half-lives and branchings;',
         NUBASE_CITATION + '; ' + MADE_BY],
        decay_files.partial_half_lives(ground_states, ['A'])))
    write_text(out / BRANCHING_RATIOS, decay_files.value_table(
        ['Share (0..1) of the first decay mode of the two of each two-mode decay class;',
         NUBASE_CITATION + '; ' + MADE_BY],
        decay_files.branching_rows(statuses)))

    for name, ripl_file, title in THEORY_TABLES:
        table = mass_files.read_theory_table(source / 'theory-masses' / ripl_file)
        write_text(out / name, decay_files.value_table(
            [title, 'from the IAEA RIPL-4 library (R. Capote et al., Nucl. Data Sheets 110, 3107 (2009)); ' + MADE_BY],
            mass_files.zmx_rows_from_theory(table)))
    write_text(out / AME2016_TABLE, decay_files.value_table(
        ['AME2016 mass excesses and errors (MeV), values from systematics included: M. Wang et al.,',
         'Chinese Physics C 41, 030003 (2017); ' + MADE_BY],
        mass_files.zmx_rows_from_evaluation(ame.read_ame2016(source / 'ame2016-nubase2016'))))

    atomic_numbers = {m.symbol: m.Z for m in masses.values() if m.Z >= 1}
    energies = ionization.read_energies(source / 'ionization-energies' / 'ionization_energy.json', atomic_numbers)
    shells = ionization.read_shells(source / 'ionization-energies' / 'nist.json')
    write_text(out / IONIZATION, '\n'.join(ionization.ionization_lines(energies, shells)) + '\n')
    write_text(out / COMPOUNDS, materials.compound_text())
    barriers = fission_barrier_files.read_empirical_barriers(
        source / 'fission-barriers' / 'empirical-barriers-ripl4.dat')
    write_text(out / FISSION_BARRIERS, fission_barrier_files.user_table_text(barriers, FISSION_BARRIER_NOTE))
    return masses, ground_states


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--source', type=Path, default=ROOT.parent / 'shared' / 'data',
                        help='folder of the public data (default: ../shared/data beside the repository)')
    parser.add_argument('--out', type=Path, default=ROOT / 'data', help='installation data folder (default: data/)')
    parser.add_argument('--verify', action='store_true',
                        help='build into a temporary folder and compare with --out instead of writing')
    args = parser.parse_args(argv)
    if not (args.source / 'ame2020' / 'mass.mas20').is_file():
        print('make_data: no AME2020 table under %s (give the public data folder with --source)' % args.source,
              file=sys.stderr)
        return 2
    abundances = args.source / 'element-data' / 'abundance.dat'
    if args.verify:
        with tempfile.TemporaryDirectory() as tmp:
            tmp = Path(tmp)
            masses, ground_states = build(args.source, tmp)
            problems = checks.run(tmp, masses, ground_states, abundances)
            built = sorted(str(p.relative_to(tmp)) for p in tmp.rglob('*') if p.is_file())
            differing = [n for n in built if not (args.out / n).is_file()
                         or not filecmp.cmp(tmp / n, args.out / n, shallow=False)]
            for name in differing:
                problems.append('%s differs from a fresh build' % (args.out / name))
    else:
        args.out.mkdir(parents=True, exist_ok=True)
        masses, ground_states = build(args.source, args.out)
        problems = checks.run(args.out, masses, ground_states, abundances)
    for p in problems:
        print('make_data: ' + p, file=sys.stderr)
    if not problems:
        print('make_data: all files built and checked in %s' % ('a temporary folder' if args.verify else args.out))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
