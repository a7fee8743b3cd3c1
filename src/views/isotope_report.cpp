#include "views/isotope_report.h"

#include "base/made_on_first_use.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "nucdata/CSfile.h"
#include "nucdata/NuclearData.h"
#include "nucdata/element_table.h"
#include "nucdata/isomer_list.h"
#include "nucdata/isotope_database.h"
#include "options/mechanism_mask.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/reaction_mechanism.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "numerics/NumericServices.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "selection/status_names.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/FragmentTransport.h"
#include "transport/isotope_information.h"
#include "transport/transport_in_force.h"
#include "views/formatted_lines.h"

#include <algorithm>
#include <cmath>

namespace zefo::IsotopeReport {

TemplateWidths TemplateLengths(int settings)
{
    const int n = std::max(1, settings);
    return {10 * n + 34, std::max(99, 10 * n + 44)};
}

std::string ResultValueText(double raw, bool percentColumn, const char* columnFormat)
{
    const char* format = columnFormat;
    if (percentColumn || raw > 1000) {
        if (raw > 0 && raw < 0.00001) format = "%.2e";
        else if (raw < 0.01) format = "%.3f";
        else if (raw > 1) format = "%.2e";
    }
    return FormatNumber(format, percentColumn ? raw * 100.0 : raw);
}

std::string BranchingText(double firstModeRatio)
{
    double p = IsMissing(firstModeRatio) ? 0.5 : std::clamp(firstModeRatio, 0.0, 1.0);
    return FormatNumber("%.3f", 100.0 * p) + "%, " + FormatNumber("%.3f", 100.0 * (1.0 - p)) + "%";
}

std::vector<std::string> TransmissionCaseLines(int status, bool noSettings, int mode, bool showUnbound,
                                               bool showUnknown, const std::string& blank)
{
    if (!noSettings || mode == 1) return {blank};
    std::vector<std::string> lines{"_Transmission of this isotope is 0!"};
    int specialCase = -1;
    if (status <= 0) specialCase = 0;
    else if (status == 15 && !showUnbound) specialCase = 1;
    else if (status == 16 && !showUnknown) specialCase = 2;
    static const char* const kCases[] = {"Isotope does not exist!", "Unbound isotope!", "Unknown isotope!"};
    if (specialCase >= 0) {
        std::string line = std::string("_Special case: ") + kCases[specialCase];
        if (specialCase > 0) line += "  See \"isotope show options\".";
        lines.push_back(line);
    }
    return lines;
}


Report::Report() = default;
Report::Report(Report&&) noexcept = default;
Report::~Report() = default;

namespace {

constexpr int kStatusNames = 19;
constexpr int kColumnAllReactions = 3;
constexpr int kColumnTargetCrossSection = 4;

// Composes the lines: each starts as a copy of the blank template; the rule keeps the marker it was
// given last.
class Composer {
public:
    Composer(int blanks, int dashes) : m_blank(static_cast<std::size_t>(blanks), ' '),
                                       m_rule(static_cast<std::size_t>(dashes), '-') {}

    std::string Blank() const { return m_blank; }
    void AddBlank() { lines.push_back(m_blank); }
    void AddRule() { lines.push_back(m_rule); }
    void MarkRule(char marker) { if (!m_rule.empty()) m_rule[0] = marker; }
    // A line of the blank template with the marker alone.
    void AddHeading(char marker)
    {
        std::string line = m_blank;
        line[0] = marker;
        lines.push_back(std::move(line));
    }
    void Add(std::string line) { lines.push_back(std::move(line)); }

    std::vector<std::string> lines;

private:
    std::string m_blank;
    std::string m_rule;
};

int statusOf(const Celement& nucleus, const NuclearData& nuclear)
{
    return nuclear.isotopeGrids ? IsotopeStatusIn(*nuclear.isotopeGrids, nucleus.GetZ(), nucleus.GetN())
                                : IsotopeStatus(nucleus);
}

Buttons buttonsFor(const Celement& nucleus, const NuclearData& nuclear)
{
    Buttons buttons;
    if (nuclear.isomerList) {
        const IsomerList& list = *nuclear.isomerList;
        for (int i = 0; i < std::min(list.count, IsomerList::kCapacity); ++i)
            if (list.records[static_cast<std::size_t>(i)].key == nucleus.GetCode()) {
                buttons.isomerChart = true;
                buttons.isomerChartNumber = list.records[static_cast<std::size_t>(i)].documentNumber;
                break;
            }
    }
    int state = kMissingValue;
    buttons.storedIsomers = FindIsomerRecords(nucleus, state) > 0;
    buttons.discovery = DiscoveryStatus(nucleus) >= 1;
    return buttons;
}

// Step 5 of the text: the charge state of every listed setting per charge-changing stage.
void addChargeStateLines(Composer& out, const std::vector<const Ccalc*>& settings, int stages, BeamLine& line)
{
    out.AddHeading('_');
    BLOCK* previous = line.head();
    for (int stage = 1; stage <= stages; ++stage) {
        BLOCK* next = previous ? NextEnabledBlock(previous) : nullptr;
        BLOCK* rigidity = next ? NextRigidityBlock(next, false) : nullptr;
        std::string name;
        if (rigidity) {
            name = rigidity->GetName();
        } else {
            if (stage > 1) break;
            const BLOCK_Stripper* stripper = line.StripperBlock();
            name = stripper && stripper->Material().GetThicknessUnit3() > 0 ? "stripper" : "target";
        }
        std::string text = out.Blank();
        PutField(text, 3, StringPrintf("Q%d(%s)", stage, name.c_str()));
        for (std::size_t j = 0; j < settings.size(); ++j) {
            const Ccalc& setting = *settings[j];
            const int q = stage - 1 < setting.GetChargeStateCount() ? setting.GetChargeState(stage - 1)
                                                                    : setting.GetZ();
            PutField(text, static_cast<std::size_t>(SettingColumn(static_cast<int>(j))),
                     StringPrintf("%-3d ", q).substr(0, 3));
        }
        out.Add(std::move(text));
        if (!rigidity) break;
        previous = rigidity;
    }
}

// Step 7: one line per shown result column.
void addResultTable(Composer& out, const std::vector<const Ccalc*>& settings, const CalcBlock& columns,
                    int currentMechanism)
{
    static constexpr int kFirstOrder[7] = {2, 0, 6, 1, 3, 4, 5};
    const int endColumn = columns.GetFirstCupColumn();
    bool endPassed = false;
    for (int position = 0; position < columns.GetCount(); ++position) {
        const int c = position < 7 ? kFirstOrder[position] : position;
        if (position == 4 && settings.size() > 1) continue;
        const CalcBlock::Column& column = columns.GetColumn(c);
        const int kind = column.state;
        if (kind == CalcBlock::kNotApplied || !column.secondFlag) continue;
        if (endPassed && kind != CalcBlock::kText) continue;

        std::string label;
        if (kind == CalcBlock::kBlockTotal) {
            const char* name = column.BlockName();
            label = name ? name : "";
        } else if (c == kColumnTargetCrossSection && currentMechanism == kMechanismIsol) {
            label = "Intensity Coefficient";
        } else {
            label = column.title;
        }
        std::string text = out.Blank();
        if (kind == CalcBlock::kBlockTotal || c == 0) text[0] = '_';
        PutField(text, 1, label);
        if (c == endColumn) {
            out.Add(std::move(text));
            endPassed = true;
            continue;
        }
        if (kind == CalcBlock::kBlockTotal) PutField(text, 24, "(%)");
        for (std::size_t j = 0; j < settings.size(); ++j) {
            const Ccalc& setting = *settings[j];
            std::string value;
            if (kind == CalcBlock::kText) {
                const char* shortName = MechanismLongName(setting.GetMechanism());
                value = setting.IsBeam() ? "BEAM" : shortName ? shortName : "";
            } else if (c == kColumnTargetCrossSection && setting.IsBeam()) {
                value = "beam";
            } else {
                const double raw = c < setting.GetValueCount() ? setting.GetValue(c) : 0.0;
                value = ResultValueText(raw, column.percent != 0, column.format);
            }
            PutField(text, static_cast<std::size_t>(SettingColumn(static_cast<int>(j))), value);
        }
        out.Add(std::move(text));
    }
}

std::string withoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// Step 10: the isotope database's record of the nucleus (current after FindIsotopeRecord).
void addDatabaseLines(Composer& out, const Celement& nucleus, int status, NuclearData& nuclear)
{
    const auto valueLine = [&out](const char* label, const std::string& value, const std::string& error) {
        std::string text = out.Blank();
        PutField(text, 1, label);
        PutField(text, 24, value);
        PutField(text, 43, withoutBlanks(error), true);
        out.Add(std::move(text));
    };
    // The isotope database holds AME2020 (its own index of the nucleus); every energy is in MeV.
    valueLine("AME2020 index", IsotopeRecordField(1), "error");
    valueLine("Mass excess, [MeV]", IsotopeRecordField(5), IsotopeRecordField(16));
    valueLine("Binding energy, [MeV]", IsotopeRecordField(6), IsotopeRecordField(16));
    const struct {
        const char* label;
        int kind;
    } betas[] = {{"Q(beta-), [MeV]", kPropertyQBetaMinus}, {"Q(beta+), [MeV]", kPropertyQBetaPlus}};
    for (const auto& beta : betas) {
        double error = kMissingValue;
        const double value = NuclearProperty(nucleus, beta.kind, error, 0, false);
        valueLine(beta.label, StringPrintf("%.4f", value), StringPrintf("%.4f", error));
    }
    const struct {
        const char* label;
        int value, error;
    } fields[] = {{"S(2n), [MeV]", 8, 18}, {"S(2p), [MeV]", 9, 19}, {"Q(alpha), [MeV]", 10, 20},
                  {"S(n), [MeV]", 11, 21},  {"S(p), [MeV]", 12, 22}};
    for (const auto& f : fields) {
        FindIsotopeRecord(nucleus);   // the property lookups above may have moved the table
        valueLine(f.label, IsotopeRecordField(f.value), IsotopeRecordField(f.error));
    }

    const HalfLifeLookup halfLife = LookUpHalfLife(nucleus);
    FindIsotopeRecord(nucleus);
    std::string text = out.Blank();
    if (halfLife.note) {
        PutField(text, 1, "T1/2 note:");
        PutField(text, 24, halfLife.noteText);
    } else if (halfLife.abundance != kMissingValue && halfLife.abundance > 0) {
        PutField(text, 1, "<Stable> Abundance:");
        PutField(text, 24, StringPrintf("%.4g%%", halfLife.abundance));
    } else {
        PutField(text, 1, "T 1/2");
        const std::string number = IsotopeRecordField(13);
        std::size_t length = 0;
        if (DatabaseNumber(number) != 0.0) {
            const std::string compact = withoutBlanks(number);
            PutField(text, 24, compact);
            length = compact.size();
        } else {
            PutField(text, 24, number);
        }
        text[24 + length] = ' ';
        PutField(text, 25 + length, IsotopeRecordField(14));
        PutField(text, 43, IsotopeRecordField(15), true);
        if (text.size() > 44) text = text.substr(0, 44) + withoutBlanks(text.substr(44));
    }
    out.Add(std::move(text));

    if (HasSecondDecayMode(status)) {
        double error = kMissingValue;
        const double ratio =
            nuclear.branchingRatios ? LookupMassTable(*nuclear.branchingRatios, nucleus, error) : kMissingValue;
        std::string line = out.Blank();
        PutField(line, 1, "Branching");
        PutField(line, 24, BranchingText(ratio));
        out.Add(std::move(line));
    }
}

// Step 11: the mass model that stands in for a nucleus the database lacks.
void addMassModelLines(Composer& out, const Celement& nucleus, const NuclearData& nuclear)
{
    out.Add(" Information for this isotope is absent in the AME2020 database!");
    if (const s_mass* mass = nuclear.mass.get()) {
        const int formula = std::clamp(mass->GetFormulaIndex(), 0, 2);
        std::string source =
            mass->GetMassSource() != 0
                ? StringPrintf(" LDM #%s", kMassFormulaNames[formula])
                : StringPrintf(" Database(%s) + LDM #%d", kMassTableNames[mass->GetTableIndex() != 0 ? 1 : 0],
                               mass->GetFormulaIndex());
        out.Add(source + " is used to get masses");
    }
    out.AddBlank();
    const struct {
        const char* label;
        int kind;
    } rows[] = {{"ME", kPropertyMassExcess}, {"BE", kPropertyBindingEnergy}, {"BE/A", kPropertyBindingPerNucleon},
                {"S1n", kPropertySn},        {"S2n", kPropertyS2n},          {"S1p", kPropertySp},
                {"S2p", kPropertyS2p},       {"Qa", kPropertyQAlpha},        {"BetaM", kPropertyQBetaMinus},
                {"BetaP", kPropertyQBetaPlus}};
    for (const auto& row : rows) {
        double error = kMissingValue;
        const double value = NuclearProperty(nucleus, row.kind, error, 0, false);
        std::string field = StringPrintf("%.3f", value);
        if (error != kMissingValue) field += StringPrintf("\t %.3f", error);
        field += row.kind == kPropertyBindingPerNucleon ? " MeV/nucleon" : " MeV";
        std::string text = out.Blank();
        PutField(text, 1, row.label);
        PutField(text, 12, field, true);
        out.Add(std::move(text));
    }
}

// Step 14: the user cross sections of the nucleus.
void addUserCrossSections(Composer& out, const Celement& nucleus, const CSfile* file)
{
    bool any = false;
    for (int i = 0; file && i < file->Count(); ++i) {
        if (file->GetItemZ(i) != nucleus.GetZ() || file->GetItemN(i) != nucleus.GetN()) continue;
        const bool differential = file->GetDataKind(i) == 2;
        const char* mechanism = MechanismFullName(file->GetKind(i));
        out.Add(StringPrintf("%cN=%-4d user cross section : %.2e(%.2e)mb for %s  %s", differential ? '_' : '+', i,
                             file->GetCrossSection(i), file->GetSecondValue(i), mechanism ? mechanism : "",
                             differential ? "  [ Diff. CS ]" : " "));
        any = true;
    }
    if (!any) out.Add(" No user cross sections were found for this isotope");
}

// Step 15: the isomeric states with their gamma yields.
void addIsomerLines(Composer& out, const Cisomer& isomer, double rate)
{
    out.AddRule();
    const double g = isomer.SumOfStateValues();
    out.Add(StringPrintf("+ Isomeric states: gamma/frag=%7.2e   IT=%7.2e/s", g, g * rate));
    out.AddBlank();
    out.Add(" E_gamma\tT12[mks]\t  ITrt&Ig\t Efficien\tg-AcqGate\tProduct");
    for (int i = 0; i < isomer.GetCount(); ++i) {
        const one_isomer_state& state = isomer.State(i);
        out.Add(StringPrintf("  %6.1f\t%8.3e\t  %6.1e\t% 7.2e\t% 7.2e\t% 7.2e", state.GetGammaEnergy_keV(),
                             state.GetHalfLife_us(), state.GetRatioTimesIntensity(), state.GetEfficiency(),
                             state.GetGateFraction(), state.GetProduct()));
    }
}

} // namespace

Report Build(const Celement& nucleus, int mode, const Sources& sources)
{
    Report report;
    const s_option& option = sources.options.option;
    const int stages = option.rigidityBlockCount();
    CalculatedFragmentStore& store = MadeOnFirstUse(sources.calculation.fragmentStore);

    // Settings of the nucleus in store order up to the capacity, then highest first.
    const std::size_t capacity = static_cast<std::size_t>(std::max(1, nucleus.GetZ() * stages + 1));
    for (int i = 0; i <= store.Top() && report.settings.size() < capacity; ++i)
        if (store.Entry(i).SameNucleus(nucleus)) report.settings.push_back(i);
    std::stable_sort(report.settings.begin(), report.settings.end(), [&](int a, int b) {
        return CompareCalculatedSettings(store.Entry(a), store.Entry(b), stages) > 0;
    });
    report.noSettings = report.settings.empty();
    if (report.noSettings) {
        // The working fragment stands in; it is made to show this nucleus even when it held another.
        const Ccalc* work = sources.calculation.workFragment.get();
        const int mechanism = option.Mechanism_Reaction;
        report.substitute = work ? std::make_unique<Ccalc>(*work)
                                 : std::make_unique<Ccalc>(sources.setup, mechanism, nucleus.GetZ(), nucleus.GetN());
        if (!report.substitute->SameNucleus(nucleus)) {
            report.substitute->AssignFullyStripped(nucleus);
            report.substitute->SizeValueArray();
            report.substitute->ClearValues();
        }
        if (mode == 0 && option.Display_ChargeState == 1) {
            report.substitute->SetChargeStatesFromOptions();
            TransportFragmentWithOwnSettings(*report.substitute, 1);
        }
        for (const int entry : {Ccalc::kProductionRate, Ccalc::kRateThisReaction, Ccalc::kRateAllReactions})
            if (entry < report.substitute->GetValueCount()) report.substitute->SetValue(entry, 0.0);
    }
    std::vector<const Ccalc*> settings;
    for (const int i : report.settings) settings.push_back(&store.Entry(i));
    if (settings.empty()) settings.push_back(report.substitute.get());
    const Ccalc& first = *settings.front();
    report.first = std::make_unique<Ccalc>(first);

    report.databaseFound = FindIsotopeRecord(nucleus);
    report.buttons = buttonsFor(nucleus, sources.nuclear);

    const int n = static_cast<int>(settings.size());
    const TemplateWidths widths = TemplateLengths(n);
    report.blankLength = widths.blanks + 1;
    report.longestLine = widths.ruleDashes + 1;
    Composer out(widths.blanks, widths.ruleDashes);

    // Name, status and element.
    out.AddBlank();
    const int status = statusOf(nucleus, sources.nuclear);
    {
        std::string title = out.Blank();
        PutField(title, 3, nucleus.Name());
        const char* statusText = status >= 0 && status < kStatusNames ? StatusNameTable(status) : "";
        PutField(title, 19, statusText);
        const int z = std::clamp(nucleus.GetZ(), 0, kMaxZ);
        PutField(title, 19 + std::string_view(statusText).size() + 1,
                 StringPrintf("(Z=%d, N=%d)        %s", nucleus.GetZ(), nucleus.GetN(), ElementOf(z).name), true);
        out.Add(std::move(title));
    }
    for (std::string& line :
         TransmissionCaseLines(status, report.noSettings, mode, option.Display_ShowUnbound != 0,
                               option.Display_ShowUnknown != 0, out.Blank()))
        out.Add(std::move(line));

    const CalcBlock fallbackColumns;
    const CalcBlock& columns = sources.setup.calcBlock ? *sources.setup.calcBlock : fallbackColumns;
    const std::uint32_t mask = sources.options.MechanismMask;
    const bool abrasionFission = IsMechanismSelected(mask, 4) || IsMechanismSelected(mask, 5) ||
                                 IsMechanismSelected(mask, 6);
    if (mode == 0 && (n > 1 || abrasionFission)) {
        out.AddHeading('_');
        std::string total = out.Blank();
        PutField(total, 0, "_All reactions total isotope rate");
        const double rate = kColumnAllReactions < first.GetValueCount() ? first.GetValue(kColumnAllReactions) : 0.0;
        PutField(total, 35, FormatNumber(columns.GetColumn(kColumnAllReactions).format, rate));
        PutField(total, 45, "pps", true);
        out.Add(std::move(total));
        const CalculationContext calc{sources.options, sources.numerics, sources.nuclear, sources.setup,
                                      sources.calculation};
        const double corrected = AllMechanismsTransmission(calc, first, true);
        if (corrected > 0) {
            std::string line = out.Blank();
            PutField(line, 1, "and Overall isotope transmission");
            PutField(line, 35, FormatNumber(corrected >= 0.01 ? "%.3f" : "%.3e", corrected));
            PutField(line, 45, "%", true);
            out.Add(std::move(line));
            if (corrected != AllMechanismsTransmission(calc, first, false)) {
                out.Add("+Overall transmission value has been corrected");
                out.Add("+for missing Abrasion-Fission Region(s) in transmission!!!");
            }
        }
    }

    BeamLine* line = sources.setup.line.get();
    if (mode != 1 && line) addChargeStateLines(out, settings, stages, *line);
    if (mode != 1 && first.GetSecondaryReactionFlag()) {
        out.Add("_Zero cross section has been changed due to secondary reactions!");
        out.AddRule();
    }
    if (mode == 0) addResultTable(out, settings, columns, option.Mechanism_Reaction);

    out.MarkRule('+');
    out.AddRule();
    if (mode != 1) {
        out.Add("+ Total transmission includes blocks");
        const BLOCK* last = line ? line->LastBlockOfLine() : nullptr;
        out.Add(StringPrintf("+ from Target up to %s", last ? last->GetName() : ""));
        out.AddRule();
    }

    if (report.databaseFound)
        addDatabaseLines(out, nucleus, status, sources.nuclear);
    else
        addMassModelLines(out, nucleus, sources.nuclear);

    out.AddBlank();
    {
        const bool coulombFission = option.Mechanism_Reaction == kMechanismCoulombFission;
        double error = kMissingValue;
        const double q = ReactionQValue(sources.partners, nucleus, error, !coulombFission, false, false);
        if (q != kMissingValue) {
            std::string text = StringPrintf(" Q-reaction (%s -> f1+f2)  %.2f MeV", coulombFission ? "b" : "b+t", q);
            if (error != kMissingValue) text += StringPrintf("   (error=%.4f MeV)", error);
            out.Add(std::move(text));
        } else {
            out.Add(" Q-reaction is unknown");
        }
    }
    out.AddRule();
    addUserCrossSections(out, nucleus, sources.nuclear.crossSectionFile.get());

    if (report.buttons.storedIsomers) {
        const int index = FindStoredIsomer(store, nucleus);
        if (index >= 0 && index <= store.IsomerTop())
            addIsomerLines(out, *store.isomers[static_cast<std::size_t>(index)],
                           kColumnAllReactions < first.GetValueCount() ? first.GetValue(kColumnAllReactions) : 0.0);
    }

    report.lines.reserve(out.lines.size());
    for (const std::string& text : out.lines) report.lines.push_back(ExpandTabs(text));
    return report;
}

Sources SourcesOf(Session& session)
{
    return {session.options,     session.numerics, session.lineSetup,
            session.calculation, session.nuclear,  ReactionPartnersOf(session.nuclear)};
}

} // namespace zefo::IsotopeReport
