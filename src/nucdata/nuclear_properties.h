#pragma once
// The energetics of a nucleus from the mass excesses of itself and its neighbours: separation energies of
// nucleons and light clusters, decay Q values, mass excess and binding energy, odd-even staggering and
// pairing estimates, shell-gap indicators, the threshold for the first particle emission or fission, and
// reaction Q values against the beam. All energies in MeV; -777 marks an unknown value or error.
//
// The mass source code is that of the mass holder (a * 10000 + b * 100 + c, liquid_drop.h): below 10000
// code div 100 names a table (0 the table in use, 1 the database table, 2 the user table), from 10000 on
// code mod 100 names a liquid-drop formula.
//
// Every function has a form that takes the nuclear data whose mass tables and isotope database it reads
// (and, for the properties, the options whose fission barriers the emission thresholds compare with)
// first; the forms without them use those in force.

namespace zefo {

class Celement;
struct NuclearData;
struct Options;
struct ReactionPartners;

// Mass excesses of light particles (MeV).
constexpr double kTwoNeutronMassExcess_MeV = 16.1426342;
constexpr double kTwoHydrogenMassExcess_MeV = 14.577941;
constexpr double kDeuteronMassExcess_MeV = 13.1357216;
constexpr double kHelium3MassExcess_MeV = 14.9312148;
constexpr double kTritonMassExcess_MeV = 14.949806;
constexpr double kHelium4MassExcess_MeV = 2.42491565;

// Kinds of NuclearProperty.
enum NuclearPropertyKind : int {
    kPropertySn = 0,                 // ME(Z, N-1) - ME + M(n)
    kPropertyS2n = 1,
    kPropertySp = 2,                 // ME(Z-1, N) - ME + M(1H)
    kPropertyS2p = 3,
    kPropertyQAlpha = 4,             // ME - ME(Z-2, N-2) - M(4He)
    kPropertyQBetaMinus = 5,         // ME - ME(Z+1, N-1)
    kPropertyQBetaPlus = 6,          // ME - ME(Z-1, N+1) (electron capture)
    kPropertyHalfLife = 7,           // seconds, from the isotope database
    kPropertyMassExcess = 8,
    kPropertyBindingEnergy = 9,
    kPropertyBindingPerNucleon = 10,
    kPropertySd = 11,
    kPropertyS3He = 12,
    kPropertySt = 13,
    kPropertyThresholdAveraged = 14,   // first emission or fission, two-nucleon emission counted per nucleon
    kPropertyThresholdLowest = 15,
    kPropertyNeutronStaggering = 16,   // sign(N) (Sn(N+1) - Sn(N)), sign +1 for odd N, -1 for even N
    kPropertyNeutronStaggeringOdd = 17,
    kPropertyNeutronStaggeringEven = 18,
    kPropertyNeutronShellGap = 19,
    kPropertyNeutronPairing = 20,
    kPropertyProtonStaggering = 21,
    kPropertyProtonStaggeringOdd = 22,
    kPropertyProtonStaggeringEven = 23,
    kPropertyProtonShellGap = 24,
    kPropertyProtonPairing = 25,
    kPropertyEvenEvenPairingSum = 26,
    kPropertyNeutronThreePoint = 27,
    kPropertyProtonThreePoint = 28,
    kPropertyDeuteronThreePoint = 29,
    kPropertyFourPoint = 30,
};

// One property (kind 0..30) of the nucleus from the mass source code, with its error. A < 1 gives 0 with
// error 0. With prefer set and a database table or the table in use (code 0) chosen, kinds up to 10 are
// the isotope database's own fields and higher kinds need the database's binding energy; with prefer set
// and the user table chosen, a computed (not measured) user value gives -777. Neighbours outside Z 0..200,
// N 0..500 and unknown inputs give -777; other kinds give -777 with error -777.
double NuclearProperty(const Options& options, NuclearData& data, const Celement& nucleus, int kind,
                       double& error, int code, bool prefer);
// NuclearProperty of the kinds that need only masses and the database: every kind but the emission
// thresholds 14 and 15 (which compare with fission barriers and give -777 here).
double MassProperty(NuclearData& data, const Celement& nucleus, int kind, double& error, int code,
                    bool prefer);

// -Q of the reaction beam + target -> nucleus + rest when the nucleus holds at least the beam's protons and
// neutrons and that Q is known; else ME(nucleus) - ME(beam). Table in use.
double EnergyRelativeToProjectile(NuclearData& data, const ReactionPartners& partners,
                                  const Celement& nucleus);

// Q = ME(beam) [+ ME(target)] - ME(nucleus) - ME(complement) - the nucleus's pairing gaps asked for (an
// unknown gap counts 0); the complement holds the rest of the beam's (and target's) protons and neutrons and
// must lie in Z 1..200, N 0..500. The target is the partners' target nucleus (the first element of the
// target block's material). -777 when a mass is unknown or a partner is missing. Table in use.
double ReactionQValue(NuclearData& data, const ReactionPartners& partners, const Celement& nucleus,
                      double& error, bool withTarget, bool neutronPairing, bool protonPairing);
// ME(beam) - ME(nucleus) - the pairing gaps asked for.
double ProjectileFragmentMassDifference(NuclearData& data, const ReactionPartners& partners,
                                        const Celement& nucleus, double& error, bool neutronPairing,
                                        bool protonPairing);

// The largest binding energy among the isotopes N = 0..499 of the nucleus's element minus its own (table in
// use). mode 1: -777 when the nucleus lies beyond that isotope in N, else Sn is added (-777 when Sn < 0).
double BindingRelativeToMostBoundIsotope(NuclearData& data, const Celement& nucleus, double& error, int mode);

// Half the (non-negative) odd-even staggering of Sn at N against N-1 (or 0 below N = 2) and N+1; likewise
// of Sp over Z. -777 when a separation energy is unknown. Table in use.
double NeutronPairingGap(NuclearData& data, const Celement& nucleus);
double ProtonPairingGap(NuclearData& data, const Celement& nucleus);

} // namespace zefo
