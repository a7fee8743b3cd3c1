#include "dialogs/mechanism/FusionDetailsLines.h"

#include "base/number_text.h"
#include "options/s_option.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr std::size_t kDetailsLineWidth = 100;
constexpr int kLabelColumn = 2, kValueColumn = 31, kCommentColumn = 43, kSettingsColumn = 60;
constexpr double kPcnWarningBelow = 0.1;

const std::string kDetailsBlank = "  ";
const std::string kDetailsSeparator = "-_" + std::string(70, ' ');
const std::string kDetailsRule = " ---------------------------------------------------------------";

void placeText(std::string& line, std::size_t column, const std::string& text)
{
    if (line.size() < column + text.size())
        line.resize(column + text.size(), ' ');
    line.replace(column, text.size(), text);
}

const char* yesNo(int on) { return on != 0 ? "Yes" : "No"; }
const char* takeInto(int on) { return on != 0 ? "take into account" : "No"; }

} // namespace

std::string FusionAlignedLine(const std::string& label, const std::string& value, int valueColumn,
                              const std::string& comment)
{
    std::string line(kDetailsLineWidth, ' ');
    placeText(line, kLabelColumn, label);
    placeText(line, static_cast<std::size_t>(valueColumn), value);
    if (!comment.empty())
        placeText(line, kCommentColumn, comment);
    return line;
}

std::vector<std::string> FusionDetailsLines(const s_option& o, const FusionDetailsReaction& r,
                                            const PartialCrossSections& cs)
{
    std::vector<std::string> out;
    const auto add = [&out](std::string line) { out.push_back(std::move(line)); };
    const auto setting = [&](const std::string& label, const std::string& value) {
        add(FusionAlignedLine(label, value, kSettingsColumn));
    };
    const auto value = [&](const std::string& label, const std::string& v, const std::string& comment = {}) {
        add(FusionAlignedLine(label, v, kValueColumn, comment));
    };

    add(kDetailsBlank);
    add("_+" + r.reactionText);
    add(kDetailsBlank);
    add(StringPrintf("   E_LAB=%.2f MeV, E_CM=%.2f MeV", r.Elab, r.Ecm));
    add(kDetailsBlank);
    add("_- " + r.caption);
    add(kDetailsSeparator);
    add("__Settings");
    add(kDetailsBlank);
    setting("Nuclear Potential", o.Fusion_Potential == 0 ? "Bass formalism" : "Wood-Saxon");
    if (o.Fusion_Potential != 0)
        setting("WS parameters", StringPrintf("%.1f,%.2f,%.2f", o.Fusion_WS_V0, o.Fusion_WS_R0, o.Fusion_WS_a));
    setting("P_CN (probability of compound formation)",
            StringPrintf("%s  (%s Quasi-Fission)", yesNo(o.Fusion_P_CN), takeInto(o.Fusion_P_CN)));
    if (o.Fusion_P_CN == 1 && r.fusionCrossSection > 0.0) {
        setting("P_CN at L=0", StringPrintf("%.2e", r.PcnAtL0));
        if (r.PcnAtL0 < kPcnWarningBelow)
            add(" + Be care here with using P_CN! It has been developed for SH element production with Lead");
    }
    setting("Fission barrier vanishing",
            StringPrintf("%s  (%s Fast Fission)", yesNo(o.Fusion_UseVanishing), takeInto(o.Fusion_UseVanishing)));
    setting("Transmssion probabilty for a 1-dimensional barrier",
            o.Fusion_BarrierShape == 1 ? "Quantum-Mechanical" : "Classical");
    setting("Curvature parameter of the parabolic potential", StringPrintf("%.2f", o.Fusion_H_omega));
    setting("Fusion L-diffuseness", StringPrintf("%.2f", o.Fusion_Diffuseness));

    add(kDetailsSeparator);
    add("__Momentum (hbar)");
    add(kDetailsBlank);
    value("L (Bfis=0)", StringPrintf("%d", r.LVanishing), o.Fusion_UseVanishing == 0 ? "not used" : "");
    value("L critical", StringPrintf("%d", r.Lcrit), StringPrintf("(E crit=%.1f MeV)", r.Ecrit));
    add(kDetailsRule);
    value("L direct (AA)", StringPrintf("%.1f", r.LdirectAA));
    value("L direct @ CpCt", StringPrintf("%d", r.Ldirect), "used in calculations");
    add(kDetailsRule);
    const bool rintLarger = r.LmaxRint > r.Lgrazing;
    value("L max (grazing)", StringPrintf("%.1f", r.Lgrazing), rintLarger ? "" : "used in calculations");
    value("L max (ZEFO@Rint)", StringPrintf("%.1f", r.LmaxRint), rintLarger ? "used in calculations" : "");

    add(kDetailsSeparator);
    add("__Cross sections (mb)");
    add(kDetailsBlank);
    add("_- Partial (ZEFO++)");
    for (int c = 0; c < kElastic; ++c)
        if (cs.shown[c])
            value(kPartialClassNames[c], StringPrintf("%.3e", cs.sums[c]));
    add(kDetailsBlank);
    add("_- Compound 1st step de-excitation channels (ZEFO++)");
    const char* channelNames[kFirstStepChannelCount] = {"Fusion-Residue", "Fusion-Fission", "Fusion-Breackup"};
    for (int c = 0; c < kFirstStepChannelCount; ++c) {
        std::string line = FusionAlignedLine(channelNames[c], StringPrintf("%.3e", cs.channels[c]));
        if (c == r.index)
            line[0] = '_';   // the dialog's own channel in bold
        add(line);
    }
    add(kDetailsBlank);
    add("_- Cross section used in calculations (beginning of target)");
    const double c = r.index == 0 ? r.fusionCrossSection * r.PcnAtL0 : r.fissionCrossSection;
    const double used = r.index == 0 ? cs.sums[kCompound] : cs.channels[kFirstStepFission];
    value(r.index == 0 ? "Complete Fusion" : "Fusion-Fission", StringPrintf("%.3e", c));
    std::string factor = FusionAlignedLine("", StringPrintf("%.3g", used / std::max(c, 1e-30)));
    placeText(factor, 0, " +Use this factor for rates");
    add(factor);

    add(kDetailsBlank);
    add("_- Bass cross section calculations");
    value("Fusion cross section", StringPrintf("%.3e", r.fusionCrossSection), "mb");
    value("Fusion barrier", StringPrintf("%.2f", r.bassBarrier), "MeV");
    value("Fusion radius", StringPrintf("%.2f", r.bassRadius), "fm");
    value("Barrier position", StringPrintf("%.2f", r.bassPosition), "fm");

    add(kDetailsSeparator);
    add("__Distances (fm)");
    add(kDetailsBlank);
    value("R_interaction (Wilcke)", StringPrintf("%.2f", r.Rint));
    value("Cp+Ct (half density radii)", StringPrintf("%.2f", r.Csum));
    value("ZEFO Barrier position(@L=0)", StringPrintf("%.2f", r.RB0), StringPrintf("B(L=0)=%.2f MeV", r.VB0));
    value("Dgr (distance of approach)", StringPrintf("%.2f", r.dmin));
    value("a-parameter (1/k)", StringPrintf("%.2f", 1.0 / std::max(r.k_perfm, 0.00001)));

    add(kDetailsSeparator);
    add("__Grazing Angle (deg)");
    value("Center-of-mass system", StringPrintf("%.2f", r.thetaGrazingCm));
    value("Laboratory system", StringPrintf("%.2f", r.thetaGrazingLab));
    return out;
}

} // namespace zefo
