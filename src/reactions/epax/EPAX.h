#pragma once
// The cross-section model: the one entry through which the program asks for the production cross section
// of a fragment. The program keeps one long-lived instance in its calculation state (GlobalCrossSectionModel); the
// branches of the model read the projectile and target component of the current call from its scratch
// fields. Cross sections in mb.

namespace zefo {

class Celement;

class EPAX {
public:
    EPAX() = default;
    virtual ~EPAX() = default;
    EPAX(const EPAX&) = default;
    EPAX& operator=(const EPAX&) = default;

    // Production cross section (mb) of the nucleus (Z, A) made from the current projectile in the target
    // block's material, summed over the material's ingredients. model: the parametrisation index, -1 for
    // the one of the settings ([Mechanism] "CrossSection"); followMechanism: the current production
    // mechanism decides the branch. The model always works on the target block's material: a cross
    // section in another layer is asked for by putting that layer's material into the target block for
    // the call. No parametrisation is part of this build yet: every nucleus gives 0.
    virtual double CrossSection(int Z, int A, int model, bool followMechanism);
    // The same for a nucleus.
    double CrossSectionOf(const Celement& nucleus, int model, bool followMechanism);

    // Scratch values of the call in progress: the projectile and the target component being evaluated.
    double projectileA = 0.0;
    double projectileZ = 0.0;
    double componentA = 0.0;
    double componentZ = 0.0;
};

} // namespace zefo
