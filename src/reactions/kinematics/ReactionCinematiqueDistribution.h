#pragma once
// The two-body kinematics of a reaction tabulated over the centre-of-mass angle. Held here so far: the two
// factors that turn a cross section into a rate. A cross section in mb times the target atoms per millibarn
// is a reaction probability per incident particle; times the beam intensity it is a rate in reactions per
// second.
namespace zefo {

class ReactionCinematiqueDistribution {
public:
    ReactionCinematiqueDistribution() = default;

    // Stored as given: zero and negative values included (the callers pass what their records hold).
    void SetAtomsPerMillibarn(double value) { m_densityFactor = value; }
    void SetBeamIntensity(double value) { m_scale = value; }
    double GetAtomsPerMillibarn() const { return m_densityFactor; }
    double GetBeamIntensity() const { return m_scale; }   // particles per second

private:
    double m_scale = 1.0;             // beam intensity, particles per second
    double m_densityFactor = 1e-27;   // target atoms per millibarn: 1e-27 is one atom per cm2
};

} // namespace zefo
