#pragma once
// The kinematics of a two-body or fission product and its conjugate fragment for the Monte Carlo dialog:
// the dialog's own kinematics matrix is filled for the nucleus and the mechanism, with [Mechanism]
// Reaction set to that mechanism only for the time of the fill.
namespace zefo {

class Celement;
class MatrixKinem;
struct CalculationContext;

// Fills matrix (allocated here when it has no storage) for nucleus produced by mechanism (2..7) at the
// reaction energy of the mechanism: the beam's energy per nucleon, the compound's for fusion-fission, the
// prefragment's for abrasion-fission with [AbrasionFission] Velocity on. 1 when the products exist, else
// 0 (also without a beam, a fission cache or a two-body mechanism).
double PrepareConjugateKinematics(const CalculationContext& context, MatrixKinem& matrix, const Celement& nucleus,
                                  int mechanism);

} // namespace zefo
