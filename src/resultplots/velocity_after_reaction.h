#pragma once
// The velocity of a reaction product over the beam's, as the program's velocity models give it: once along
// a chain of nuclei at the beam energy and once for the setting fragment against the energy per nucleon,
// one curve per model. The models are reached through an interface so that the plots do not depend on
// which model code answers.
#include "nucdata/Celement.h"
#include "numerics/distribution.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace zefo {

inline constexpr int kVelocityCurves = 8;
inline constexpr const char* kNoChainNucleiText = "No nuclei in this chain";

// The values of the models for one fragment at E (MeV/u), as ratios to the beam velocity.
class VelocityModelSet {
public:
    virtual ~VelocityModelSet() = default;
    virtual double Borrel(const Celement& fragment, double E) = 0;
    // The Rami systematics with the prefragment option off or on; the option in force is left as it was.
    virtual double Rami(const Celement& fragment, double E, bool prefragment) = 0;
    // The ejectile of a two-body reaction of the projectile on the target nucleus, seen at the angle.
    virtual double TwoBody(double E, const Celement& ejectile, const Celement& residue) = 0;
    // The convolution model's ratios at the peak and at the mean of the momentum distribution.
    virtual std::pair<double, double> Convolution(const Celement& fragment, double E) = 0;
    virtual double Morrissey(const Celement& fragment, double E) = 0;
    // The velocity the transport uses for this fragment.
    virtual double InUse(const Celement& fragment, double E) = 0;
};

// The second body of the two-body reaction that makes the fragment; none when it falls outside
// 0 < Z <= 130, 0 <= N <= 200 (the two-body value is then the projectile's elastic one).
std::optional<Celement> TwoBodyPartner(const Celement& projectile, const Celement& target, const Celement& fragment);

// The value of curve c (0..6) for the fragment at E; curve 7 is plot specific and not given here.
double VelocityCurveValue(VelocityModelSet& models, int curve, const Celement& projectile, const Celement& target,
                          const Celement& fragment, double E);

// "Two-body reaction; AngleLab=12.3 deg" and the other legends; chainPlot chooses the text of curve 7.
std::array<std::string, kVelocityCurves> VelocityLegends(double angleDeg, bool chainPlot);

// The energy axis: 5 MeV/u to the beam energy, at least 15.
double VelocityEnergyMax(double beamEnergy);

struct VelocityChain {
    int kind = 0;          // the variable held constant: 0 Z, 1 A, 2 N, 3 N-Z, 4 N-2Z
    int position = 2;      // the variable along the chain
    int value = 0;
    int first = 0, end = 0;   // positions that exist: [first, end); first >= end for none
    double reference = 0;     // the reference nucleus' position
};

struct VelocityPlotData {
    std::array<distribution, kVelocityCurves> curves{
        distribution(0, 1, 1), distribution(0, 1, 1), distribution(0, 1, 1), distribution(0, 1, 1),
        distribution(0, 1, 1), distribution(0, 1, 1), distribution(0, 1, 1), distribution(0, 1, 1)};
    std::array<std::string, kVelocityCurves> legends;
    double min = 1e15, max = -1e15;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// The chain plot at the beam energy E: points at position + 0.02 (curve 7 at - 0.02), -777 where no nucleus
// is; x from first - 0.4 to min(end, reference + 2) + 0.4. A chain without nuclei gives empty curves and
// the range of the reference.
VelocityPlotData VelocityChainPlot(VelocityModelSet& models, const Celement& projectile, const Celement& target,
                                   const VelocityChain& chain, double E, double angleDeg);
// The energy plot of the setting fragment over 5..VelocityEnergyMax(E) with bins + 1 points; curve 7 the
// centre-of-mass ratio.
VelocityPlotData VelocityEnergyPlot(VelocityModelSet& models, const Celement& projectile, const Celement& target,
                                    const Celement& fragment, double E, int bins, double angleDeg,
                                    double centreOfMassRatio);

// Label 2: the velocity method in force with the angle ("%.2f") or the exceeding flag, and the symmetry.
std::string VelocityMethodLabel(int method, double angleDeg, bool exceed, bool symmetry);

} // namespace zefo
