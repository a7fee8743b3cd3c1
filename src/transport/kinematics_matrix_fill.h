#pragma once
// The fill of the reaction-kinematics matrix (beamline/MatrixKinem.h) from the two-body kinematics of a
// reaction or of a fission decay, and the look-ups of the same bodies at other reaction energies. They need
// the reaction models, so they live with the transport and reach the matrix through its public operations
// and its fill record.
//
// Units: energies per nucleon MeV/u, excitation energies MeV, angles mrad.
namespace zefo {

class Celement;
class DifCcross;
class FissileNucleus;
class MatrixKinem;
struct CalculationContext;
struct KinematicsMatrixSetting;
struct LineSetup;

// Fills the matrix for the final fragment F made either in the decay of the compound C (a fissioning
// nucleus, not owned, kept for later look-ups) or, without C, in the reaction of the projectile on the
// target nucleus; dsigma (not owned, may be null) gives a centre-of-mass differential cross section and
// the two excitation energies of its products. E: reaction energy MeV/u (<= 0: the projectile's), Ex:
// excitation of the decaying system MeV. split: share the excitation of a fission pair first. mode 0
// builds the matrix; 1 and 2 only fill their summary; 3 and 4 summarise with both product excitations
// raised or lowered by the fission excitation spread. Returns 0 when the reaction is impossible (the
// layers keep what they held); otherwise the share of products flying forwards (at most 1).
double FillMatrixKinem(MatrixKinem& matrix, const KinematicsMatrixSetting& setting, const Celement& F,
                       const FissileNucleus* C, DifCcross* dsigma, double E, double Ex, bool split, int mode);
// The same with the beam, the target block's material and the options of the context; 0 without a beam
// or a target block.
double FillMatrixKinem(const CalculationContext& context, MatrixKinem& matrix, const Celement& F,
                       const FissileNucleus* C, DifCcross* dsigma, double E, double Ex, bool split, int mode);

// The largest laboratory angle (mrad) of the products of the last fill at another reaction energy
// (MeV/u), exact and held at the matrix's cap as the fill takes thetaMax; the matrix's thetaMax for a
// non-positive energy or the reference energy. The masses and the bin count come from the context.
double MaxAngleAtEnergy(const CalculationContext& context, MatrixKinem& matrix, double energy);
// The product's energy range at a reaction energy (<= 0: the beam's at the fill): what 0 the maximum,
// 1 the minimum, anything else the span (MeV/u).
double EnergyRangeAtEnergy(const CalculationContext& context, MatrixKinem& matrix, double energy, int what);
// Both ends of that range from one evaluation: the product's lowest and highest energy (MeV/u) over its
// centre-of-mass angles at a reaction energy (<= 0: the beam's at the fill).
struct KinematicEnergySpan {
    double low_MeVu = 0.0;
    double high_MeVu = 0.0;
};
KinematicEnergySpan EnergySpanAtEnergy(const CalculationContext& context, MatrixKinem& matrix, double energy);

// The body that plays the projectile in the matrix's kinematics: the compound when one is set, else the
// line set-up's projectile.
const Celement* CurrentFragment(const LineSetup& setup, const MatrixKinem& matrix);

// The matrix's debugging files (a layer as a two-dimensional spectrum, the energy spectrum as text) in the
// context's spectra folder with its numeric services' counters, only while the distribution debugging
// switch of its options is on.
void WriteKinematicsSpectrum(const CalculationContext& context, const MatrixKinem& matrix, int layer,
                             bool scale);
void WriteKinematicsEnergies(const CalculationContext& context, MatrixKinem& matrix);

} // namespace zefo
