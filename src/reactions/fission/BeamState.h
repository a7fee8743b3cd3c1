#pragma once
// The beam and target that a reaction-model result was made for: a copy of the projectile nucleus, the
// beam energy per nucleon and the Z of the target material's main element. A model keeps one to notice
// when the beam or the target has changed so much that its results no longer fit.
#include "base/in_force_mark.h"
#include "nucdata/Celement.h"

namespace zefo {

struct ReactionPartners;

class BeamState {
public:
    BeamState();   // 28Si, 0 MeV/u, target Z 0 until first captured

    // Takes the beam's nucleus and energy per nucleon and the main element of the target material.
    // Partners that are missing (before start-up) leave their part as it is.
    void Capture(const ReactionPartners& partners);
    void Assign(const BeamState& other);
    // The stored energy lies within [0.9, 1.1] times the beam energy (bounds included), the stored nucleus
    // is the beam's and the target's main element is the stored one.
    bool IsCurrent(const ReactionPartners& partners) const;
    ZEFO_IN_FORCE bool IsCurrent() const;   // with the partners of the session in force

    const Celement& GetProjectile() const { return m_projectile; }
    double GetEnergy() const { return m_energy; }   // MeV/u
    int GetTargetZ() const { return m_targetZ; }

private:
    Celement m_projectile;
    double m_energy = 0.0;   // MeV/u
    int m_targetZ = 0;
};

} // namespace zefo
