#pragma once
// The kinematics of a two-body or fission product and its conjugate fragment for the Monte Carlo dialog:
// the dialog's own kinematics matrix is filled for the nucleus and the mechanism, with [Mechanism]
// Reaction set to that mechanism only for the time of the fill.
#include <memory>

namespace zefo {

class Celement;
class MatrixKinem;
class ReactionCinematique;
struct CalculationContext;

// The fill mode of the matrix: its summary alone (energy range and largest angle at the reaction energy).
inline constexpr int kConjugateFillMode = 2;

// Fills matrix (allocated here when it has no storage) for nucleus produced by mechanism (2..7) at the
// reaction energy of the mechanism: the beam's energy per nucleon, the compound's for fusion-fission, the
// prefragment's for abrasion-fission with [AbrasionFission] Velocity on. 1 when the products exist, else
// 0 (also without a beam, a fission cache or a two-body mechanism).
double PrepareConjugateKinematics(const CalculationContext& context, MatrixKinem& matrix, const Celement& nucleus,
                                  int mechanism);

// The reaction kinematics an isotope of mechanism 2..7 carries through its Monte Carlo events, from the
// matrix PrepareConjugateKinematics filled for it: the projectile of the matrix (the fissioning compound, or
// the beam for a two-body reaction) at energy_MeVu with the excitation of the decaying system, the target
// block's material unexcited, the primary fragment and its partner with their excitations (also the means
// the events draw the excitations around); a decay of the projectile except for the two-body reaction (7).
// The final fragment (after post-scission evaporation) is kept as the ejectile's residue. Null without a
// beam, a target block or a filled matrix.
std::unique_ptr<ReactionCinematique> ConjugateReactionKinematics(const CalculationContext& context,
                                                                 const MatrixKinem& matrix,
                                                                 double energy_MeVu, int mechanism);

} // namespace zefo
