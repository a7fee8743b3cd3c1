#pragma once
// A nucleus that knows how it decays: the thresholds of its eleven decay channels (decay_widths.h) and, at
// a given excitation energy, the width of every channel and the branching ratios. Particles evaporate with
// Weisskopf-Ewing widths and Dostrovsky inverse cross sections, fission goes over the saddle point with the
// Bohr-Wheeler width (optionally reduced by Kramers' factor and delayed by the transient time), photons
// follow an E1 width over the giant dipole resonance, and above a limiting temperature the nucleus breaks
// up. The evaporating nucleus of a cascade builds on it; the prefragment search uses it alone.
//
// Energies and widths in MeV. Setup fixes the channel data for a nucleus, its angular momentum and the
// settings; DecayStep overwrites the results of the last step. A change of the settings, the fission
// barriers or the masses needs a new Setup. Each operation that reads settings has a form that takes them
// explicitly; DecayStep neither allocates nor reads the program state in that form.
#include "base/in_force_mark.h"
#include "nucdata/Celement.h"
#include "reactions/evaporation/decay_widths.h"

namespace zefo {

struct NuclearData;
struct Options;

class SCelement : public Celement {
public:
    // Threshold and separation of a nucleus with no open channel of the kind asked for.
    static constexpr double kNoThreshold = 1e50;

    // The nucleus (Z, N) (missing values take the element's defaults), set up with the options in force
    // (with the given settings and the options' masses and barriers in force).
    ZEFO_IN_FORCE SCelement(int Z, int N, int angularMomentum);
    ZEFO_IN_FORCE SCelement(const Celement& nucleus, int angularMomentum);
    ZEFO_IN_FORCE SCelement(const DecayWidthSettings& settings, const Celement& nucleus, int angularMomentum);
    // The same with the given settings, the masses and fission barriers of data with the barrier and
    // mass settings of options.
    SCelement(const Options& options, NuclearData& data, const DecayWidthSettings& settings, int Z, int N,
              int angularMomentum);
    SCelement(const Options& options, NuclearData& data, const DecayWidthSettings& settings,
              const Celement& nucleus, int angularMomentum);

    // Fills the channel data: separation energies from the mass table in use, the fission barrier at the
    // angular momentum (hbar) with the barrier settings, the particles' Coulomb barriers, which channels
    // are open, the lowest thresholds and the width factors. With setZN the nucleus first becomes (Z, N);
    // otherwise Z and N are those it has. The masses and fission barriers come from data with options (the
    // form without them: from those in force).
    void Setup(const Options& options, NuclearData& data, const DecayWidthSettings& settings, int Z, int N,
               int angularMomentum, bool setZN);
    // The width prefactors F_k of the open channels (Setup calls it for A > 1).
    ZEFO_IN_FORCE void SetInverseCrossSectionFactors();
    void SetInverseCrossSectionFactors(const DecayWidthSettings& settings);

    // Widths and branching ratios of all channels at the excitation energy E (MeV; capped where the
    // temperature reaches 20 MeV). gammaMode 0: neither photons nor fission; 1: the full photon width;
    // 2: the photon width to states below the lowest threshold, when the "Gamma" switch is on. Returns the
    // total width of the particle, fission and photon channels after the fission delay and before break-up;
    // 0 when nothing is open (the photon channel then takes the whole population).
    ZEFO_IN_FORCE long double DecayStep(double E, int gammaMode);
    long double DecayStep(const DecayWidthSettings& settings, double E, int gammaMode);

    // The photon emission integral at E (MeV; the E1 width times the level density at E): over all final
    // states, or with belowThreshold only over those below the lowest threshold. 0 for E <= 2e-8 MeV.
    ZEFO_IN_FORCE long double GammaWidth(double E, bool belowThreshold) const;
    long double GammaWidth(const DecayWidthSettings& settings, double E, bool belowThreshold) const;

    int GetKey() const { return m_key; }   // Z * 1000 + N
    int angularMomentum() const { return m_angularMomentum; }

    // Channel data of the set-up; k is a DecayChannel.
    bool isOpen(int k) const { return m_daughterRest[k] > 0.0; }
    double separation(int k) const { return m_separation[k]; }         // S_k; the barrier for fission
    double coulombBarrier(int k) const { return m_coulomb[k]; }        // V_k of the emitted particle
    double threshold(int k) const { return m_separation[k] + m_coulomb[k]; }
    double daughterRest(int k) const { return m_daughterRest[k]; }     // A_d x 931.494061; 0: closed
    double widthFactor(int k) const { return m_widthFactor[k]; }       // F_k
    double fissionBarrier() const { return m_separation[kChannelFission]; }
    // The lowest S_k + V_k over the open particle channels and, when open, the fission barrier.
    double lowestThreshold() const { return m_lowestThreshold; }
    double lowestSeparation() const { return m_lowestSeparation; }                 // open particle channels
    double lowestParticleThreshold() const { return m_lowestParticleThreshold; }   // open particle channels
    // The lowest decay threshold of the nucleus: over the particle channels only, or with includeFission
    // over those and the fission channel. kNoThreshold when no such channel is open.
    static double LowestThreshold(const SCelement& nucleus, bool includeFission)
    {
        return includeFission ? nucleus.lowestThreshold() : nucleus.lowestParticleThreshold();
    }

    // Results of the last decay step.
    long double width(int k) const { return m_widths[k]; }             // Gamma_k
    double branching(int k) const { return m_branching[k]; }           // 0 below 1e-20
    double daughterExcitation(int k) const { return m_daughterExcitation[k]; }   // U_k
    double available(int k) const { return m_available[k]; }          // E_k = E - S_k - V_k

protected:
    int m_angularMomentum = 0;                        // hbar
    double m_separation[kDecayChannelCount] = {};
    double m_daughterRest[kDecayChannelCount] = {};
    double m_lowestThreshold = kNoThreshold;
    double m_lowestSeparation = kNoThreshold;
    double m_lowestParticleThreshold = kNoThreshold;
    double m_coulomb[kDecayChannelCount] = {};
    double m_branching[kDecayChannelCount] = {};
    double m_daughterExcitation[kDecayChannelCount] = {};
    double m_available[kDecayChannelCount] = {};
    double m_widthFactor[kDecayChannelCount] = {};
    long double m_widths[kDecayChannelCount] = {};
    int m_key = 0;

private:
    // The widths of channels 0..9 at E with the neutron threshold Sn (the set-up one, or 0 when the
    // channel is reopened), divided by rho0; their sum. With rho0 = 0 every width is 0.
    long double channelWidths(const DecayWidthSettings& settings, double E, int gammaMode, double Sn,
                              long double rho0);
};

} // namespace zefo
