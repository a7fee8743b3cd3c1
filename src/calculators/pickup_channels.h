#pragma once
// Nucleon pick-up channels of a peripheral collision: the projectile takes one to five protons or neutrons
// from the target nucleus and may lose nucleons by abrasion at the same time. For each channel (dN, dZ) the
// calculation gives the chance of the abrasion part (hypergeometric: the removed nucleons drawn at random
// from the projectile), of the pick-up part (the picked-up nucleons drawn from the target nucleus) and of
// the number of picked-up nucleons (Poisson with a mean set by the pick-up rate and the contact time), a
// cross section (mb) and an excitation window (MeV). The channels become an evaporation input list
// (".csev", reactions/evaporation/csev_rows.h), which the evaporation calculator starts from.
#include <string>
#include <vector>

namespace zefo {

class Compound;
class Cproj;
class Fireball;
struct s_option;

struct s_pickup_channel {
    int dN = 0;                        // neutrons gained (> 0) or abraded (< 0) by the projectile
    int dZ = 0;                        // protons, likewise
    double AbrasionProbability = 0.0;
    double PickupProbability = 0.0;
    double PoissonProbability = 0.0;   // of picking up that many nucleons
    double Weight = 0.0;               // product of the three
    double CrossSection = 0.0;         // mb
    double ExLow = 0.0;                // MeV
    double ExHigh = 0.0;               // MeV
    // dN and dZ both -1: a table slot that yields no nucleus.
    bool IsPlaceholder() const { return dN == -1 && dZ == -1; }
};

// The statistics of a set of initial excited nuclei (the channels with a cross section above 0, or the
// rows of a list file).
struct s_pickup_statistics {
    int count = 0;
    double sum = 0.0;       // mb
    int maxN = 0;
    int maxZ = 0;
    int minN = 200;
    int minZ = 200;
    double meanEx = 0.0;    // MeV, cross-section weighted mean of (low + high) / 2
    double meanN = 0.0;     // cross-section weighted
    double meanZ = 0.0;

    void Reset() { *this = s_pickup_statistics{}; }
    // One nucleus of cross section cs (mb) with the excitation window low..high (MeV).
    void Add(int Z, int N, double cs, double low, double high);
    // The weighted sums become means (when the sum is above 0).
    void Finish();
    bool operator==(const s_pickup_statistics&) const = default;
};

inline constexpr int kPickupChannels = 105;        // tables of pick-up mode 1 (protons) and 2 (neutrons)
inline constexpr int kPickupChannelsBoth = 210;    // table of mode 3 (protons and neutrons)

// The three channel tables. Proton pick-up: one to five protons with a neutron change of -10 .. +10;
// neutron pick-up: one to five neutrons with a proton change of -10 .. +10; both: the neutron table
// followed by one to five protons with 0 .. 10 neutrons abraded (placeholders where more would be gained).
struct PickupTables {
    std::vector<s_pickup_channel> proton, neutron, both;
    // The table of a pick-up mode (1 protons, 2 neutrons, anything else both).
    std::vector<s_pickup_channel>& ForMode(int mode);
};
PickupTables MakePickupTables();

// The pick-up settings ([ProtonPickup] of the option record).
struct PickupSettings {
    double Eabrasion = 11.0;   // MeV per abraded nucleon
    double Epickup = 7.0;      // MeV per picked-up nucleon
    double Estart = 10.0;      // MeV; written into the list's parameter line only
    double Width = 0.64;       // sigma / mean of each excitation term
    double Lambda = 1e20;      // 1/s, pick-up rate
    int mode = 3;              // 1 protons, 2 neutrons, 3 both
    int CS = 1;                // 0 geometric overlap (abrasion model), 1 manual total
};
PickupSettings PickupSettingsOf(const s_option& option);

// What a calculation reads besides its table.
struct PickupReaction {
    const Cproj* projectile = nullptr;      // not owned
    const Compound* target = nullptr;       // the target material; its first ingredient is the nucleus
    PickupSettings settings;
    // Cross-section mode 0 only: the projectile-side abrasion model, made current for this projectile and
    // target first.
    Fireball* projectileFireball = nullptr;        // not owned
};

// Nuclear radius (fm) of the pick-up contact: 1.28 A^(1/3) - 0.76 + 0.8 A^(-1/3).
double PickupRadius_fm(double A);
// Mean number of picked-up nucleons: Lambda x (R(Ap) + R(At)) / (beta c) with the contact length taken in
// units of 10^-13 m.
double PickupMeanNumber(int Ap, int At, double energy_MeVu, double Lambda_per_s);

// Fills count channels of table for the reaction and the statistics of the channels with a cross section
// above 0. manualTotal_mb is shared out by the weights in cross-section mode 1. targetFireball: the
// target-side abrasion model (PrepareTargetSideFireball), read in cross-section mode 0. Returns 1.
int ComputePickupChannels(const PickupReaction& reaction, s_pickup_channel* table, int count,
                          double manualTotal_mb, s_pickup_statistics& statistics, Fireball* targetFireball);

// Prepares fireball for the swapped system: the target nucleus (first ingredient of target) as projectile
// at the projectile's energy, on a target of the projectile's isotope. Works on copies: the projectile and
// the target material stay as they are.
void PrepareTargetSideFireball(Fireball& fireball, const Cproj& projectile, const Compound& target);

// The list text: the reaction line, the parameter line, the column header and one row for each channel
// with a cross section above 0, in table order.
std::string CsevFileText(const PickupReaction& reaction, const s_pickup_channel* table, int count,
                         double manualTotal_mb);

// Writes the list so that a failed write leaves an earlier file as it was. False, with the reason in error
// (naming the file), when it could not be written.
[[nodiscard]] bool WriteCsevFile(const std::string& path, const PickupReaction& reaction,
                                 const s_pickup_channel* table, int count, double manualTotal_mb,
                                 std::string* error = nullptr);

} // namespace zefo
