#pragma once
// The "Fusion Details" report of the fusion mechanism dialog as text lines for the list window: each
// line's first character chooses the font ("_" bold, "-" the second font), its second the colour ("+" light
// red, "_" light blue, "-" dark green); the text shown starts at the third. Aligned lines put the label at
// column 2, the value at column 31 (60 in the settings block) and a comment at column 43.
#include "dialogs/mechanism/FusionPartialCrossSections.h"

#include <string>
#include <vector>

namespace zefo {

struct s_option;

// The reaction values the report lists (MeV, fm, degrees, mb, hbar).
struct FusionDetailsReaction {
    std::string reactionText;   // the dialog's reaction line
    std::string caption;        // "Fusion -> Residues" or "Fusion -> Fission"
    int index = 0;              // 0 fusion-residue, 1 fusion-fission
    double Elab = 0.0, Ecm = 0.0;
    double PcnAtL0 = 1.0;        // P_CN at L = 0
    double fusionCrossSection = 0.0;   // the reaction's (Bass) fusion cross section, mb
    int LVanishing = 0;          // L(Bfis=0) in use
    int Lcrit = 0;
    double Ecrit = 0.0;          // critical energy
    double LdirectAA = 0.0;
    int Ldirect = 0;
    double Lgrazing = 0.0, LmaxRint = 0.0;
    double fissionCrossSection = 0.0;   // of the first-step decay at the entrance, mb (index 1)
    double bassBarrier = 0.0, bassRadius = 0.0, bassPosition = 0.0;
    double Rint = 0.0, Csum = 0.0, RB0 = 0.0, VB0 = 0.0, dmin = 0.0, k_perfm = 1.0;
    double thetaGrazingCm = 0.0, thetaGrazingLab = 0.0;   // degrees
};

// A line of 100 blanks with the label from column 2, the value from valueColumn and the comment from
// column 43 (none when empty), trailing blanks kept as the list window takes them.
std::string FusionAlignedLine(const std::string& label, const std::string& value, int valueColumn = 31,
                              const std::string& comment = {});

std::vector<std::string> FusionDetailsLines(const s_option& option, const FusionDetailsReaction& reaction,
                                            const PartialCrossSections& cs);

} // namespace zefo
