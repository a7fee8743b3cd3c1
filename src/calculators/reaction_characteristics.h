#pragma once
// The three read-only tables of the complete fusion of a projectile with a target nucleus: the pair's
// static characteristics (radii, Coulomb barriers, fissility, fission kinetic energies), those at the
// chosen beam energy (centre-of-mass energy, Coulomb parameter, grazing angle, angular momenta, reaction
// and fusion cross sections) and the radii of one participant. Every value comes from ReactionNew or its
// Participant; here it only gets its control id and its printed form.
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class Celement;
class Participant;
class ReactionNew;

// The buttons and edit of the tables.
namespace reactioncell {
// Static table (24300): participants (projectile, target, compound), "Show characteristics for particle
// energy" and its energy edit (MeV/u).
constexpr int kProjectile = 24312, kTarget = 24311, kCompound = 24310;
constexpr int kShowForEnergy = 24313, kEnergy = 24314;
// Energy table (24301): participants.
constexpr int kEnergyProjectile = 24342, kEnergyTarget = 24341, kEnergyCompound = 24340;
// Participant (24302): the isotope database.
constexpr int kDatabase = 24350;
// A few values the other dialogs and tests look at.
constexpr int kQ = 24315, kParticipantQ = 24351, kParticipantR = 24352, kEta = 14329, kElabPerA = 14326;
} // namespace reactioncell

struct ValueCell {
    int id;
    std::string text;
};

// Every value static of the static table, of the energy table and of a participant's table.
std::vector<ValueCell> StaticCharacteristics(const ReactionNew& reaction);
std::vector<ValueCell> EnergyCharacteristics(const ReactionNew& reaction);
std::vector<ValueCell> ParticipantCharacteristics(const Participant& participant);

// Captions of the participant buttons: the plain names, the compound's followed by "*".
std::string ParticipantCaption(const Celement& nucleus, bool compound);

// The beam energy (MeV/u) of the energy edit's text: its leading number, 0 for text that is none; below
// 0.001 it becomes 0.001 (the energy the table can be shown for).
constexpr double kLowestCharacteristicsEnergy_MeVu = 0.001;
double CharacteristicsEnergy(std::string_view text);
// The edit's text for an energy: "%.3f", tidied.
std::string CharacteristicsEnergyText(double energy_MeVu);

} // namespace zefo
