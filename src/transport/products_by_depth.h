#pragma once
// The energy spectrum behind the production target of two-body and fission products (mechanisms 2 to 7),
// made from the reaction's kinematics at every depth of the target and carried out of it product by
// product, and the target's kinematics matrix carried out with them.
//
// A product of a two-body reaction, or of the binary decay of a moving nucleus, has the laboratory energy
// E = gamma_cm (E* + beta_cm p* cos theta*) - M: linear in the cosine of its centre-of-mass angle theta*,
// between the kinematic ends at cos theta* = -1 and +1 (Particle Data Group, R. L. Workman et al., Prog.
// Theor. Exp. Phys. 2022 (2022) 083C01, section Kinematics, two-body decays and reactions). The matrix's
// spectrum holds the products of one reaction energy; at a depth z where the beam has slowed to e(z) the
// same theta* gives the energy at the same place between the ends of the reaction at e(z). Each product
// then crosses the target behind its depth and leaves with E_out = E(R(E_made) - (t - z)) (the range-energy
// relation), or stops when its range is shorter. A slow product loses far more in the same thickness than
// a fast one, so the spread of the depths is no shift of the whole kinematic spectrum: folding the two
// would carry the fastest products made near the exit out with the loss of the slowest, above anything
// the kinematics allows (a two-body 42S behind 1.8 g/cm2 of Be up to 206 MeV/u, where 102 MeV/u is the
// fastest that can leave). Laid depth by depth, nothing lies above the kinematic maximum at the entrance
// carried through the whole target; only the spreads folded in afterwards (the beam's energy spread,
// energy straggling, the thickness non-uniformity, the fission-excitation spread) widen its edge.
//
// Units: energies per nucleon MeV/u, thicknesses in the range tables' unit (mg/cm2 along the path).
#include <vector>

namespace zefo {

class Ccalc;
class MatrixKinem;
class distribution;
struct CalculationContext;

// Storage of the laying, kept from fragment to fragment (grown once, then reused without allocation).
struct KinematicSpectrumWorkspace {
    std::vector<double> nodes;    // per depth node: beam energy, its slope on the entrance energy, span ends
    std::vector<double> points;   // the matrix spectrum's points: energy and share of the products
    std::vector<double> exits;    // one depth's made and exit energies of those points
    std::vector<double> table;    // the matrix's energies where they are made and where they leave
};

struct KinematicSpectrumLaid {
    double leaves = 0.0;            // share of the products that get out of the target
    double beamSpread_MeVu = 0.0;   // the beam's energy spread at the entrance, carried to the products' exit
    // The products' spread between the kinematic ends is the matrix's own (false: the fill, at its reaction's
    // threshold, had none and the products were taken as emitted isotropically).
    bool fromFill = false;
};

// Lays the spectrum behind the target of the products of the target's kinematics matrix (filled for the
// fragment, its spectrum rebuilt at the fill's reaction energy) into out, on out's bin count over the
// energies they leave with, normalised to 1: production uniform over the depth, the beam slowed by the
// target up to each depth. beamSpread_MeVu: the beam's energy spread (per nucleon) at the target's entrance,
// which the result gives carried to the products' exit (the root mean square over the products that leave
// of how far each moves per unit of the beam's entrance energy). leaves is 0 (out untouched) when no
// product gets out or the matrix holds no spectrum.
KinematicSpectrumLaid LayKinematicSpectrumBehindTarget(const CalculationContext& context,
                                                        const Ccalc& fragment, MatrixKinem& matrix,
                                                        double beamSpread_MeVu, distribution& out,
                                                        KinematicSpectrumWorkspace& work);

// Carries the matrix's energy cells out of the target with the products: the products keep their order in
// energy (the k-th fastest made stays the k-th fastest behind the target), so the share q of the made
// spectrum below a cell's energy gives its energy behind the target, the survivors' energy below which lies
// the share (q - s) / (1 - s) of them, s = 1 - leaves being the share that stops (the slowest); a cell below
// the share s loses its weight. Without the order (laid not fromFill: every cell at one energy) every cell
// goes to the survivors' median. survivors: the spectrum laid by LayKinematicSpectrumBehindTarget. The
// matrix's spectrum is rebuilt at the new energies when it is next read (MatrixKinem::Rebuild::kWhenRead);
// CarryEnergies' result.
int CarryMatrixBehindTarget(MatrixKinem& matrix, const distribution& survivors,
                            const KinematicSpectrumLaid& laid, KinematicSpectrumWorkspace& work);

// For a spectrum laid from 0 MeV/u (values at bins + 1 points): the first point above its negligible lowest
// part when that part spans enough of the bins that the spectrum is to be laid again from there, else 0.
int NegligibleLowPartEnd(const double* values, int bins);

} // namespace zefo
