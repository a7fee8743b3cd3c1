#include "views/results_report.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_acceptance.h"
#include "beamline/line_positions.h"
#include "beamline/s_physline_request.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/report_formatting.h"
#include "options/Options.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zefo {

namespace {

constexpr const char* kVersionText = "Version 10.1.71";
constexpr const char* kMechanismCodes[] = {"FA", "FR", "FF", "CF", "AL", "AM", "AH", "TB", "IS", "T1", "T2", "T3"};
constexpr const char* kReactionNames[] = {
    "Projectile Fragmentation",   "Fusion -> Residual",         "Fusion -> Fission",   "Coulomb fission",
    "Abrasion-Fission (Low Ex)",  "Abrasion-Fission (Mid Ex)",  "Abrasion-Fission (High Ex)",
    "Two body reaction",          "ISOL method",                "Secondary Target ~1", "Secondary Target ~2",
    "Secondary Target ~3"};
constexpr const char* kVelocityMethods[] = {"", "Calculation(V.Borrel)", "Calculation(Rami)", "Convolution",
                                            "from 2-body reaction", "Calculation(DJM)"};
constexpr const char* kMomentumMethods[] = {"[0] A.S.Goldhaber", "[1] D.J.Morrissey", "[2] W.A.Friedman",
                                            "[3] Convolution"};
constexpr const char* kExcitationModes[] = {"Energy from Qg", "Excitation from dSurface", "Qg + dSurface"};
constexpr const char* kIntensityUnits[] = {"enA", "pnA", "pps", "kW "};
constexpr const char* kDriftKindNames[] = {"beam-line", "standard", "multipole", "e-quadrupole", "m-drift"};
constexpr int kBlockTableWidth = 91;   // the block table's lines without their line end
constexpr int kLastTableRuleWidth = 106;

template <std::size_t N>
const char* fromTable(const char* const (&table)[N], int index, const char* otherwise = "?")
{
    return index >= 0 && index < static_cast<int>(N) ? table[index] : otherwise;
}

const char* yesNo(int flag) { return flag ? "Yes" : "No"; }

// Writes text over line from column on without widening it past limit: a longer text is cut there.
void overwrite(std::string& line, std::size_t column, const std::string& text, std::size_t limit)
{
    if (column >= limit)
        return;
    const std::size_t count = std::min(text.size(), limit - column);
    if (line.size() < column + count)
        line.resize(column + count, ' ');
    line.replace(column, count, text, 0, count);
}

// The first count characters of a name, padded with blanks to count.
std::string cutAndPad(const std::string& name, std::size_t count)
{
    std::string text = name.substr(0, count);
    text.resize(count, ' ');
    return text;
}

// The first count characters of a name centred in width characters (the odd blank goes right).
std::string cutAndCentre(const std::string& name, std::size_t count, std::size_t width)
{
    const std::string text = name.substr(0, count);
    const std::size_t left = (width - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(width - left - text.size(), ' ');
}

double valueOf(const Ccalc& fragment, int entry)
{
    return entry >= 0 && entry < fragment.GetValueCount() ? fragment.GetValue(entry) : 0.0;
}

// The fragment's value in the block's first result column (its block transmission); 0 for a block
// without columns.
double blockValue(const Ccalc& fragment, const BLOCK* block, int offset)
{
    const int first = block->GetFirstColumn();
    if (first < 0 || offset >= block->GetColumnCount())
        return 0.0;
    return valueOf(fragment, first + offset);
}

// The target's secondary-reaction coefficient is the last column of its group.
constexpr int kSecondaryReactionColumn = 8;

struct Layout {
    int chargeColumns = 0;      // Q columns: one per charge-changing block when charge states are shown
    bool secondary = false;     // secondary reactions on
    std::vector<BLOCK*> lineBlocks;    // the target and its enabled successors
    std::vector<BLOCK*> afterStripper; // the enabled blocks after the stripper
};

std::string nucleusCell(const Celement& nucleus)
{
    return StringPrintf("|%3d", nucleus.GetA()) + std::string(nucleus.GetSymbol()) + "|";
}

std::string chargeCells(const Creglage& fragment, const Layout& layout)
{
    std::string text;
    for (int i = 0; i < layout.chargeColumns; ++i) {
        const int q = i < static_cast<int>(fragment.ChargeStates().size()) ? fragment.GetChargeState(i)
                                                                           : fragment.GetZ();
        text += StringPrintf("%3d|", q);
    }
    return text;
}

std::string repeat(const char* piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string chargeHeaders(const Layout& layout)
{
    std::string text;
    for (int i = 1; i <= layout.chargeColumns; ++i)
        text += StringPrintf("Q%-2d|", i);
    return text;
}

std::string nucleusRowStart(const Ccalc& fragment, const Layout& layout)
{
    const int mechanism = fragment.GetMechanism();
    return nucleusCell(fragment) + chargeCells(fragment, layout) + fromTable(kMechanismCodes, mechanism, "??") + "|";
}

// Thickness of a layer in the tilted variant of its current unit, and that unit's name.
double alternativeThickness(const Compound& material) { return material.ThicknessInUnit(material.UnitIndex() | 2); }

const Compound* materialOf(BLOCK* block)
{
    return block->IsMatter() ? &static_cast<BLOCK_Compound*>(block)->Material() : nullptr;
}

// The line "Target : ..." of the header, with the thickness from column 40 and the tilt from column 72.
std::string layerLine(const char* caption, const Compound& material)
{
    std::string line = caption + material.FormulaText(-1) + "                  ";
    const std::string thickness =
        StringPrintf("%-7g mg/cm2 (%-7g microns)\n", material.ThicknessInUnit(1), material.ThicknessInUnit(0));
    line.resize(40);
    line += thickness;
    AppendAngleText(line, material.GetAngle(), 72);
    return line;
}

std::string mechanismLines(const Options& options)
{
    const s_option& o = options.option;
    const ProgramOptionValues& v = options.values;
    std::string text;
    const std::string velocity = o.Velocity_Method == 0 ? StringPrintf("%.3f", v.Velocity_V0)
                                                         : std::string(fromTable(kVelocityMethods, o.Velocity_Method));
    text += "\n         Mechanism : Vopt/Vbeam=" + velocity + "       Momentum=" +
            fromTable(kMomentumMethods, o.Momentum_Method);
    if (o.Velocity_Method == 1)
        text += StringPrintf("\n                   : BindingEnergy=%.3f MeV    Shift of VV0 calc=%.4f",
                             v.Velocity_BindingEnergyVV0, v.Velocity_ShiftVV0);
    text += StringPrintf("\n                   : Velocity options - Exceed=%s  g=%.3f MeV/fm^2",
                         yesNo(v.Velocity_VelocityExceed), v.Evaporation_Gamma_Surface);
    if (o.Velocity_Method == 2)
        text += StringPrintf("  prefragment=%s", yesNo(o.Velocity_RamiPrefragment));
    if (o.Momentum_Method == 0 || o.Momentum_Method == 1)
        text += StringPrintf("\n                   : Momentum options - %s=%s       %s=%s", "Coulomb energy",
                             yesNo(o.Momentum_sigma_corr[0]), "Projectile mass", yesNo(o.Momentum_sigma_corr[1]));
    text += StringPrintf("\n                   : Sigma0=%.1f  SigmaD=%.1f  SigmaM=%.1f Sigma0conv=%.1f MeV/c",
                         v.Momentum_Sigma0, v.Momentum_SigmaD, v.Momentum_SigmaM, v.Convolution_SigmaConvol);
    if (o.Momentum_Method == 2) {
        text += StringPrintf("\n                   : mode=%s   prefragment=%s   coulomb=%s",
                             fromTable(kExcitationModes, o.Friedman_Mode), yesNo(o.Friedman_Apf),
                             yesNo(o.Friedman_Coulomb));
    } else if (o.Momentum_Method == 3) {
        const int m = o.Convolution_Method;
        const double coef[] = {o.Convolution_Coef0, o.Convolution_Coef1, o.Convolution_Coef2};
        const double shift[] = {o.Convolution_Shift0, o.Convolution_Shift1, o.Convolution_Shift2};
        const bool known = m >= 0 && m <= 2;
        text += StringPrintf("\n                   : mode=%s     coef=%.4f     shift=%.4f",
                             fromTable(kExcitationModes, m), known ? coef[m] : 0.0, known ? shift[m] : 0.0);
    } else {
        text += StringPrintf("\n                   : Asymmetry=%.3f %%", o.Momentum_Asymmetry);
    }
    return text;
}

std::string blockTableLine(BLOCK* block)
{
    std::string line = "|                  |                 |                                                    |";
    const std::size_t limit = line.size() - 1;   // the closing bar stays
    overwrite(line, 2, block->GetTypeName(), limit);
    overwrite(line, 21, block->GetName(), limit);
    const int kind = block->GetKind();
    if (const Compound* material = materialOf(block); material && material->GetThicknessUnit3() != 0.0) {
        overwrite(line, 39, material->FormulaText(-1), limit);
        overwrite(line, 56, StringPrintf("%-6g", alternativeThickness(*material)), limit);
        overwrite(line, 64, material->UnitName(0), limit);
        if (kind == blockkind::kWedge) {
            const auto* wedge = static_cast<const BLOCK_Wedge*>(block);
            overwrite(line, 72, StringPrintf("Angle=%.1fmrad ", wedge->WedgeAngle()), limit);
        }
    } else if (kind == blockkind::kDipole) {
        auto* dipole = static_cast<BLOCK_D*>(block);
        overwrite(line, 39, StringPrintf("Brho=%.4f Tm   (B=%.4f T)", dipole->GetRigidity(), dipole->GetField()),
                  limit);
    } else if (kind == blockkind::kWien) {
        const auto* wien = static_cast<const BLOCK_Wien*>(block);
        overwrite(line, 39, StringPrintf("E=%-6g kV/m     B=%-6g G", wien->GetElectricField(), wien->GetMagneticField()),
                  limit);
    } else if (kind == blockkind::kDrift) {
        const auto* drift = static_cast<const BLOCK_Drift*>(block);
        overwrite(line, 39, drift->StoredLength() == 0.0 ? "slits" : fromTable(kDriftKindNames, drift->GetDriftMode()),
                  limit);
    }
    return line + "\n";
}

std::string header(const ResultsReportHeader& h, const Options& options, BeamLine& line, const Layout& layout)
{
    const s_option& o = options.option;
    const ProgramOptionValues& v = options.values;
    std::string text = StringPrintf("                    ZEFO++ calculations     %s\n\n", kVersionText);
    text += "  File : " + h.documentName + " \nConfig : " + h.configuration + " \nOption : " + h.optionsFile +
            " \n";
    text += StringPrintf("  Date : %d-%d-%d    Time : %2d:%02d:%02d \n", h.now.tm_mday, h.now.tm_mon + 1,
                         h.now.tm_year + 1900, h.now.tm_hour, h.now.tm_min, h.now.tm_sec);
    text += " Title : " + h.title + " \n\n";
    if (const Cproj* beam = line.Beam())
        text += "          Projectile : " + beam->Name() + StringPrintf(" at %g MeV/u - Intensity : %g %.3s\n",
                beam->GetEnergy(), beam->GetIntensityValue(), fromTable(kIntensityUnits, beam->GetIntensityUnit()));
    if (const BLOCK_Cible* target = line.TargetBlock())
        text += layerLine("          Target     : ", target->Material());
    if (const BLOCK_Stripper* stripper = line.StripperBlock(); stripper && stripper->Material().GetThickness() != 0.0)
        text += layerLine("          Stripper   : ", stripper->Material());
    const Creglage* setting = line.SettingFragment();
    const std::string settingName = !setting ? std::string("?")
                                    : o.Display_ChargeState == 1 ? setting->Name(4) : setting->Name(0);
    text += "          Settings on: " + settingName + "\n\n";
    text += StringPrintf("            Reaction : %s\n", fromTable(kReactionNames, o.Mechanism_Reaction));
    if (o.Mechanism_Reaction == 0)
        text += mechanismLines(options);
    text += StringPrintf("\n           Methods : Cross Section=%d  Charge states=%d  EnergyLoss=%d  NP=%i  NPevap=%i\n",
                         o.Mechanism_CrossSection, o.Mechanism_ChargeState, o.Mechanism_EnergyLoss,
                         options.CurrentDistributionPoints, v.Evaporation_NPevaporation);
    if (o.Display_ChargeState == 1 && o.Mechanism_ChargeState == 1)
        text += StringPrintf("            Correction for charge state distribution - Width=%.3f   gZt=%.3f\n",
                             v.Mechanism_G_LeonD, v.Mechanism_G_LeonA);
    text += StringPrintf("                   : Secondary reactions=%s\n", layout.secondary ? "On" : "Off");

    std::string configuration = "\n          Configuration : ";
    for (BLOCK* block : layout.afterStripper)
        configuration += block->GetLetter();
    configuration += StringPrintf("        Momentum Acceptance dp/p=%.2f%% ", MomentumAcceptance(line));
    const std::string rule = std::string(kBlockTableWidth, '=') + "\n";
    text += configuration + "\n\n" + rule +
            "|     Block        |       Name      |            Principal characteristics               |\n" + rule;
    for (BLOCK* block : layout.afterStripper)
        text += blockTableLine(block);
    text += rule;
    return text;
}

// Counts the fragment rows written and tells the progress; false once the user asked to stop.
class RowCounter {
public:
    RowCounter(const ResultsReportServices& services, int total) : m_services(services), m_total(total) {}
    bool next()
    {
        ++m_rows;
        if (m_services.progress && m_total > 0)
            m_services.progress(m_rows * 100 / m_total);
        return !(m_services.cancelled && m_services.cancelled());
    }

private:
    const ResultsReportServices& m_services;
    int m_total;
    int m_rows = 0;
};

bool rateTable(std::string& text, const CalculatedFragmentStore& store, const Options& options, BeamLine& line,
               const Layout& layout, const ResultsReportServices& services, RowCounter& rows)
{
    const int q = layout.chargeColumns;
    const int blocks = static_cast<int>(layout.lineBlocks.size());
    text += "\n                       Transmission and Rate calculations\n\n";
    text += "Calculated by \"Distribution\" method\n\n";
    const std::string topRule = "==========" + repeat("====", q) + (layout.secondary ? "=========" : "") +
                                "===========================" + repeat("======", blocks) + "=========\n";
    text += topRule;
    text += "| A Z |" + chargeHeaders(layout) + "Re|  Rate  | Total* |   CS   |" +
            (layout.secondary ? "SecReact|" : "");
    for (BLOCK* block : layout.lineBlocks)
        text += cutAndPad(block->GetName(), 5) + "|";
    text += "  T 1/2 |\n";
    text += "|     |" + repeat("   |", q) + "  |  (pps) | Trans% |  (mb)  |" + (layout.secondary ? "  coef. |" : "") +
            repeat("trans|", blocks) + "   sec  |\n";
    text += "|-----|" + repeat("---|", q) + "--|--------|--------|--------|" + (layout.secondary ? "--------|" : "") +
            repeat("-----|", blocks) + "--------|\n";

    const int reaction = options.option.Mechanism_Reaction;
    const bool sumRows = options.option.Display_ChargeState == 1 || (reaction >= 4 && reaction <= 6);
    const BLOCK* target = line.TargetBlock();
    for (int i = 0; i <= store.Top(); ++i) {
        const Ccalc& fragment = store.Entry(i);
        double coefficient = target ? blockValue(fragment, target, kSecondaryReactionColumn) : 1.0;
        const double divisor = coefficient > 1.0 ? coefficient : 1.0;
        text += nucleusRowStart(fragment, layout);
        text += StringPrintf("%8.2e|%8.2e|%8.2e|", valueOf(fragment, Ccalc::kProductionRate),
                             valueOf(fragment, Ccalc::kTotalTransmission) * 100.0 / divisor,
                             valueOf(fragment, Ccalc::kCrossSectionTarget));
        if (layout.secondary)
            text += coefficient <= 1.005 ? std::string("       1|") : StringPrintf("%8.2e|", coefficient);
        for (const BLOCK* block : layout.lineBlocks) {
            double percent = blockValue(fragment, block, 0) * 100.0;
            if (block == target)
                percent /= divisor;
            text += TransmissionCell(percent);
        }
        const double halfLife = services.halfLife_s ? services.halfLife_s(fragment) : -777.0;
        text += StringPrintf("%8.2e|\n", halfLife);
        if (!rows.next())
            return false;
        const bool lastOfNucleus = i == store.Top() || store.Entry(i + 1).GetZ() != fragment.GetZ() ||
                                   store.Entry(i + 1).GetN() != fragment.GetN();
        if (sumRows && lastOfNucleus) {
            text += nucleusCell(fragment) + repeat("---|", q > 0 ? q - 1 : 0) + (q > 0 ? "-- Sum|" : "Sum");
            text += StringPrintf("%8.2e|--------|--------|", valueOf(fragment, Ccalc::kRateAllReactions));
            text += std::string(layout.secondary ? "--------|" : "") + repeat("-----|", blocks) + "--------|\n";
        }
    }
    text += topRule;
    text += StringPrintf("\n                    ALMOST : %-7.2g pps", store.rateSum);
    if (layout.secondary)
        text += "\n\n* - Total & Target transmissions are decreased by the Secondary Reactions coefficient\n";
    return true;
}

// The matter block (not the stripper) named by a kind letter and its number among the enabled blocks of
// that kind, as "T1"; null when the text names none.
BLOCK* matterBlockFromId(const BeamLine& line, const std::string& id)
{
    if (id.size() < 2)
        return nullptr;
    const int kind = BlockKindFromLetter(id[0]);
    int number = 0;
    for (std::size_t i = 1; i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9' || number > 100000)
            return nullptr;
        number = number * 10 + (id[i] - '0');
    }
    if (kind < 0 || kind == blockkind::kStripper)
        return nullptr;
    BLOCK* block = line.FindEnabledBlockOfKind(kind, number);
    return block && block->IsMatter() ? block : nullptr;
}

s_physline_request requestFor(const Ccalc& fragment, Creglage& work)
{
    s_physline_request request;
    work = fragment;
    request.fragment = &work;
    request.mechanism = std::max(0, fragment.GetMechanism());
    request.E = valueOf(fragment, Ccalc::kEnergyAfterTarget);
    request.dE = valueOf(fragment, Ccalc::kEnergyDeviation);
    return request;
}

void runPhysLine(const ResultsReportServices& services, s_physline_request& request)
{
    if (services.physLine)
        services.physLine(request);
}

int cappedDecimals(double value, int width) { return std::min(2, DecimalsForValue(value, width)); }

bool energyTables(std::string& text, const CalculatedFragmentStore& store, const Options& options,
                  BeamLine& line, const Layout& layout, const ResultsReportServices& services, RowCounter& rows)
{
    const int q = layout.chargeColumns;
    const std::string rule = std::string(kLastTableRuleWidth, '=') + "\n";
    text += "\n\n" + rule +
            "================== Time of flight, energy and energy loss calculations (3 tables) ========================\n" +
            rule + "\n";
    text += "\n";
    text += "Calculated by \"Ellipse\" method\n\n";
    const std::string indent(14, ' ');
    text += indent + "     Table 1.     Time of flight, Energy after stripper\n";

    BLOCK* start = matterBlockFromId(line, options.plotDetectors.tofStart);
    BLOCK* stop = matterBlockFromId(line, options.plotDetectors.tofStop);
    if (!start || !stop) {
        text += "\n  Start of TOF  or   Stop of TOF  is not defined!!!!";
        return true;
    }
    const bool rf = options.plotDetectors.AcquisitionStart == 1;
    Creglage work(store.Entry(0));   // the calculation's copy of each fragment in turn

    // Table 1.
    text += indent + "     Start of TOF = " + start->GetName() + "         Stop of TOF = " + stop->GetName() + "\n";
    text += indent + StringPrintf("     Acquisition start = %s     Length = %.2f m\n\n", rf ? "RF      " : "Detector",
                                  BlockDistance(start, stop));
    const int valueColumns = rf ? 5 : 4;
    const std::string table1Rule = indent + "==========" + repeat("====", q) + repeat("==========", valueColumns) + "\n";
    text += table1Rule;
    text += indent + "| A Z |" + chargeHeaders(layout) + "Re|" + (rf ? " TOF HF  |" : "") +
            "   TOF   |  dTOF   |  Energy | dEnergy |\n";
    text += indent + "|     |" + repeat("   |", q) + "  |" + (rf ? "  (ns)   |" : "") +
            "  (ns)   |  (ns)   | (MeV/u) | (MeV/u) |\n";
    text += indent + "|-----|" + repeat("---|", q) + "--|" + repeat("---------|", valueColumns) + "\n";
    for (int i = 0; i <= store.Top(); ++i) {
        const Ccalc& fragment = store.Entry(i);
        s_physline_request request = requestFor(fragment, work);
        request.tofStart = start;
        request.tofStop = stop;
        runPhysLine(services, request);
        text += indent + nucleusRowStart(fragment, layout);
        if (rf)
            text += StringPrintf(" %7.2f |", request.tofHF);
        text += StringPrintf(" %7.2f | %7.2f | %7.2f | %7.2f |\n", request.tof, request.dTOF,
                             valueOf(fragment, Ccalc::kEnergyAfterTarget), valueOf(fragment, Ccalc::kEnergyDeviation));
        if (!rows.next())
            return false;
    }
    text += table1Rule + "\n\n\n";

    // Table 2: energy after every enabled block behind the stripper.
    const std::vector<BLOCK*>& blocks = layout.afterStripper;
    const int n2 = static_cast<int>(blocks.size());
    text += "     Table 2.     Energy after blocks\n\n";
    text += "==========" + repeat("====", q) + repeat("==============", n2) + "\n";
    text += "|        " + repeat("    ", q) + "|";
    for (BLOCK* block : blocks)
        text += cutAndCentre(block->GetName(), 12, 13) + "|";
    text += "\n|--------" + repeat("----", q) + "|" + repeat("-------------|", n2) + "\n";
    text += "| A Z |" + chargeHeaders(layout) + "Re|" + repeat("E-MeV/u| dE  |", n2) + "\n";
    text += "|-----|" + repeat("---|", q) + "--|" + repeat("-------|-----|", n2) + "\n";
    for (int i = 0; i <= store.Top(); ++i) {
        const Ccalc& fragment = store.Entry(i);
        text += nucleusRowStart(fragment, layout);
        for (BLOCK* block : blocks) {
            s_physline_request request = requestFor(fragment, work);
            request.energyBlock = block;
            runPhysLine(services, request);
            text += StringPrintf("%7.*f|%5.*f|", cappedDecimals(request.energy, 7), request.energy,
                                 cappedDecimals(request.energySpread, 5), request.energySpread);
        }
        text += "\n";
        if (!rows.next())
            return false;
    }
    text += "=======" + repeat("====", q) + repeat("==============", n2) + "\n\n\n";

    // Table 3: energy loss in every matter block behind the stripper that has a thickness.
    std::vector<BLOCK*> layers;
    for (BLOCK* block : blocks)
        if (const Compound* material = materialOf(block); material && material->GetThicknessUnit3() > 0.0)
            layers.push_back(block);
    const int n3 = static_cast<int>(layers.size());
    text += "     Table 3.     Energy loss in materials (MeV)\n\n";
    text += "==========" + repeat("====", q) + repeat("===============", n3) + "\n";
    text += "|        " + repeat("    ", q) + "|";
    for (BLOCK* block : layers)
        text += cutAndCentre(block->GetName(), 13, 14) + "|";
    text += "\n|-----" + repeat("----", q) + "---|" + repeat("--------------|", n3) + "\n";
    text += "| A Z |" + chargeHeaders(layout) + "Re|" + repeat(" Eloss |dEloss|", n3) + "\n";
    text += "|-----|" + repeat("---|", q) + "--|" + repeat("-------|------|", n3) + "\n";
    for (int i = 0; i <= store.Top(); ++i) {
        const Ccalc& fragment = store.Entry(i);
        text += nucleusRowStart(fragment, layout);
        for (BLOCK* block : layers) {
            s_physline_request request = requestFor(fragment, work);
            request.dEDetector = block;
            runPhysLine(services, request);
            text += StringPrintf("%7.*f|%6.*f|", cappedDecimals(request.energyLoss, 7), request.energyLoss,
                                 cappedDecimals(request.energyLossSpread, 6), request.energyLossSpread);
        }
        text += "\n";
        if (!rows.next())
            return false;
    }
    text += "==========" + repeat("====", q) + repeat("===============", n3) + "\n";
    return true;
}

} // namespace

std::string TransmissionCell(double percent)
{
    const int decimals = PercentDecimals(percent);
    if (decimals == 0)
        return StringPrintf(" %-4.0f|", percent);
    return StringPrintf("%-5.*f|", decimals, percent);
}

std::optional<std::string> MakeCalculationResultsReport(const ResultsReportHeader& header_, const Options& options,
                                                        BeamLine& line, const CalculatedFragmentStore& store,
                                                        int mode, const ResultsReportServices& services)
{
    Layout layout;
    layout.chargeColumns =
        options.option.Display_ChargeState == 1 ? static_cast<int>(options.option.blockChargeOffsets.size()) : 0;
    layout.secondary = options.values.SecReactions_SecondaryReactions != 0;
    for (BLOCK* block = line.head(); block; block = NextEnabledBlock(block))
        layout.lineBlocks.push_back(block);
    if (BLOCK* stripper = line.StripperAsBlock())
        for (BLOCK* block = NextEnabledBlock(stripper); block; block = NextEnabledBlock(block))
            layout.afterStripper.push_back(block);

    std::string text = header(header_, options, line, layout);
    if (store.Top() < 0) {
        text += StringPrintf("\n                    ALMOST : %-7.2g pps\n", store.rateSum);
        return text;
    }
    const int fragments = store.Top() + 1;
    const int total = mode == kReportRates ? fragments : mode == kReportEnergies ? 3 * fragments : 4 * fragments;
    RowCounter rows(services, total);
    if (mode != kReportEnergies && !rateTable(text, store, options, line, layout, services, rows))
        return std::nullopt;
    if (mode != kReportRates && !energyTables(text, store, options, line, layout, services, rows))
        return std::nullopt;
    return text;
}

} // namespace zefo
