/*
 * Evaporation or abrasion-ablation is calculated here for a set of nuclei, and up to three result
 * tables are written along the way. Constructing the object does all the work: the run mode seeds
 * the nuclei, the tables are opened, and a loop takes the unfinished nucleus with the highest Z,
 * then the highest N, runs its cascade, adds it to the sums and writes its rows. The nuclei live
 * in an owned doubly linked list and in an index by Z and N, which have to change together. A
 * shared cursor marks the nucleus last found, added or stepped to, so lookups have a side effect
 * on a walk through the list. The table files are put in place at the end of the run, also after
 * an abort by the user.
 */
#include "reactions/prefragment/ManagementAbrationAblation.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "nucdata/Compound.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "options/option_calls.h"
#include "platform/AtomicFile.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"
#include "reactions/evaporation/csev_rows.h"
#include "reactions/prefragment/AbraAbla.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zefo {

namespace {

// Indexed by the run mode, 0 to 3, so the order has to follow the mode numbers.
constexpr const char* kCaptions[4] = {"Abrasion-Ablation", "Fusion->Residual", "AA - one nucleus",
                                      "File with initial settings"};
constexpr const char* kAttentionText =
    "Initial Fusion CS is equal to 0.\nThe code is using CS = 1 mb.\nCheck the primary beam energy!";
constexpr const char* kDashes = "---------";
// Nine characters, as wide as "|%7.2e" with a two-digit exponent (1.5 gives "|1.50e+00"), so blank
// and filled columns line up.
constexpr const char* kBlankCell = "|        ";

// printf into a string.
std::string format(const char* fmt, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    // The return value is the full length without the terminator, even when the buffer was too
    // short, and negative on an error, which ends as an empty string.
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    // Strictly smaller, because the terminator needs a byte too: 255 characters fit, 256 take the
    // second pass.
    if (n < static_cast<int>(sizeof buffer))
        return std::string(buffer, std::max(n, 0));
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    // The first pass used up the argument list, so it has to be started again before it is read a
    // second time.
    va_start(args, fmt);
    std::vsnprintf(text.data(), text.size(), fmt, args);
    va_end(args);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// A column cell of the parent/daughter table: the name laid over "|        " from its fifth character.
std::string cell(const char* name)
{
    // Four characters come before the name, so names of up to five characters give a cell of nine.
    // A longer name is not cut and widens its column.
    std::string c = std::string("|   ") + name;
    if (c.size() < 9)
        c.resize(9, ' ');
    return c;
}

// Zero and negative values give the blank cell, so a filled cell means a positive cross section.
std::string positiveValue(double value) { return value > 0.0 ? format("|%7.2e", value) : kBlankCell; }

std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Z = 20, N = 28 gives 20028; dividing by 1000 returns Z and the remainder N. Larger keys mean
// higher Z first, then higher N, an order the main loop depends on. It holds for N from 0 to 999.
int keyOf(int Z, int N) { return Z * 1000 + N; }

} // namespace

// The folder is resolved here, while the input file name stays as stored and is resolved against
// that folder when the list is read.
EvaporationDriverSettings EvaporationDriverSettingsFrom(const Options& options)
{
    const ProgramOptionValues& v = options.values;
    EvaporationDriverSettings driver;
    driver.takeAccountUnstable = v.Evaporation_TakeAccountUnstable;
    driver.modeManual = v.Evaporation_Mode_manual;
    driver.autoABound = v.EvapAuto_Auto_A_Bound;
    driver.fullResidueTable = v.Evaporation_Make_a_full_version_of_CS_file != 0;
    driver.fastSwitch = v.AA_fast;
    driver.crossSectionsFolder = ResolveStoredPath(options.paths.folderCrossSections);
    driver.inputFileName = options.paths.evaporationInputFile;
    return driver;
}

// One result table being written: the file goes in place only when it was written to its end.
struct ManagementAbrationAblation::Table {
    explicit Table(std::filesystem::path target) : file(std::move(target)) {}
    AtomicFile file;
    bool open = false;
};

// Returns only after the whole calculation has run, so the results can be read as soon as the
// object exists. Progress, abort and most messages depend on the optional window.
ManagementAbrationAblation::ManagementAbrationAblation(const EvaporationDriverContext& context,
                                                       const EvaporationRunRequest& request)
    : EvaporationRun(context.settings, context.reaction, request.mode, request.defaultShape),
      lowestKey(request.lowestKey), deleteAfterOutput(request.deleteAfterOutput), m_driver(context.driver),
      m_window(context.window), m_angularMomentum(request.angularMomentum)
{
    // A working copy, since reading an input list replaces it. The start key below is taken before
    // that and keeps the requested nucleus.
    Celement nucleus = request.nucleus;
    startKey = keyOf(nucleus.GetZ(), nucleus.GetN());
    // The first element of a target material takes precedence over a bare target nucleus.
    if (const Compound* target = reaction.partners.target)
        targetKey = keyOf(target->GetElementZ(0), target->IngredientN(0));
    else if (reaction.partners.targetNucleus)
        targetKey = keyOf(reaction.partners.targetNucleus->GetZ(), reaction.partners.targetNucleus->GetN());
    lowestZ = std::min(request.lowestZ, nucleus.GetZ());
    if (request.watched)
        watchedNucleus = *request.watched;
    processed = 1;

    const int Z = nucleus.GetZ();
    const int N = nucleus.GetN();
    switch (mode) {
    case 0:
        // The nucleus one neutron lighter is entered unconditionally, the one a proton lighter
        // only if Add accepts it. The other prefragments come from the sweep in run.
        append(Z, N - 1, 0.0, 0.0, 0.0, -1);
        Add(Z - 1, N, 0.0, 0.0, 0.0, -1);
        break;
    case 1:
        if (settings.NP() <= 8 && request.initialCS > 0.0) {
            boundedCuts = true;
            // One percent of the initial cross section: 50 mb gives a cut level of 0.5 mb.
            boundedCutLevel = 0.01 * request.initialCS;
        }
        // Entered without the checks of Add, so the list has its start nucleus even when that
        // nuclide is not a known one.
        append(Z, N, request.excitationLow, request.excitationHigh, request.initialCS, -1);
        break;
    case 3:
        readInputList(nucleus);
        reportInputList();
        break;
    default:
        append(Z, N, 0.0, 0.0, 0.0, -1);
        break;
    }
    // Has to follow the switch: with an input list, the nucleus that names the files is known only
    // after reading.
    openTables(request, nucleus);

    if (m_window && !m_window->quiet) {
        Hooks().progressStart(kCaptions[std::clamp(mode, 0, 3)]);
        Hooks().progressMessage("Initialization");
    }
    // Tested before run, which may delete the head of the list after its output.
    if (mode == 1 && request.initialCS == AbraAbla::kFusionCompoundCS && m_head && m_head->initialCS == 1.0
        && m_window)
        MessageBox("Attention!", kAttentionText, MB_OK | MB_ICONINFORMATION);
    run(nucleus);
}

ManagementAbrationAblation::~ManagementAbrationAblation()
{
    // Remove moves the head on to the next nucleus each time, which ends the loop.
    while (m_head)
        Remove(m_head);
}

// Makes no check of Z, N or an existing entry; Add and FindOrAdd are the guarded ways in.
AbraAbla* ManagementAbrationAblation::append(int Z, int N, double excitationLow, double excitationHigh,
                                              double initialCS, int shape)
{
    // The old tail is handed over as the predecessor; only the forward link is set below.
    auto* nucleus = new AbraAbla(this, Z, N, m_angularMomentum, m_tail, excitationLow, excitationHigh, initialCS,
                                 shape);
    nucleus->unknown = IsotopeStatusOf(reaction, Z, N) <= 0;
    if (m_tail)
        m_tail->next = nucleus;
    else
        m_head = nucleus;
    m_tail = nucleus;
    // For a repeated Z and N, the index points to the newest entry.
    m_byKey[keyOf(Z, N)] = nucleus;
    ++count;
    ++added;
    // FindOrAdd returns the cursor after a successful Add, so it has to point to the new nucleus
    // here.
    cursor = nucleus;
    return nucleus;
}

bool ManagementAbrationAblation::Add(int Z, int N, double excitationLow, double excitationHigh, double initialCS,
                                     int shape)
{
    // Refuses nuclei without protons, while N = 0 is accepted.
    if (Z < 1 || N < 0)
        return false;
    const bool known = IsotopeStatusOf(reaction, Z, N) > 0;
    // Two ways to admit an unknown nuclide: in manual mode the switch for unstable nuclei, in
    // automatic mode a mass number below the bound. With a bound of 50, A = 49 passes and A = 50
    // does not.
    const bool allowed = (m_driver.takeAccountUnstable != 0 && m_driver.modeManual == 1)
                         || (Z + N < m_driver.autoABound && m_driver.modeManual == 0);
    if (!known) {
        if (!allowed)
            return false;
        // Beyond the known nuclei of its element a nucleus needs a known neighbour close by.
        bool heavierKnown = false;
        // Looks for a known isotope of the same element with more neutrons. If there is none, the
        // nucleus is accepted without the neighbour test.
        for (int n = N; n < 500 && !heavierKnown; ++n)
            heavierKnown = IsotopeStatusOf(reaction, Z, n) > 0;
        if (heavierKnown) {
            bool neighbour = false;
            // The window reaches three protons down and none up, and from three neutrons fewer to
            // one more: for Z = 10, N = 8 it covers Z 7 to 10 and N 5 to 9.
            for (int z = Z - 3; z <= Z && !neighbour; ++z)
                for (int n = N - 3; n <= N + 1 && !neighbour; ++n)
                    neighbour = IsotopeStatusOf(reaction, z, n) > 0;
            if (!neighbour)
                return false;
        }
    }
    append(Z, N, excitationLow, excitationHigh, initialCS, shape);
    return true;
}

// Deletes the nucleus, so a pointer the caller still holds must not be used afterwards. Null is
// ignored.
void ManagementAbrationAblation::Remove(AbraAbla* nucleus)
{
    if (!nucleus)
        return;
    // The two shared pointers are cleared first so that they cannot outlive the nucleus.
    if (nucleus == current)
        current = nullptr;
    if (nucleus == cursor)
        cursor = nullptr;
    (nucleus->prev ? nucleus->prev->next : m_head) = nucleus->next;
    (nucleus->next ? nucleus->next->prev : m_tail) = nucleus->prev;
    // The key is read from the nucleus, so this has to come before the delete.
    m_byKey.erase(keyOf(nucleus->GetZ(), nucleus->GetN()));
    delete nucleus;
    --count;
}

// Returns null for a nucleus that is absent and was not added. Z = 0 passes the first test but is
// refused by Add.
AbraAbla* ManagementAbrationAblation::FindOrAdd(int Z, int N, bool add)
{
    if (Z < 0 || N < 0)
        return nullptr;
    if (const auto it = m_byKey.find(keyOf(Z, N)); it != m_byKey.end())
        return cursor = it->second;
    // A failed lookup leaves no cursor, so a following Next returns null as well.
    cursor = nullptr;
    if (add && Add(Z, N, 0.0, 0.0, 0.0, -1))
        return cursor;
    return nullptr;
}

// Scans the whole list at each call, so nuclei appended in the meantime are considered whatever
// their position. Among equal keys the first in the list wins.
AbraAbla* ManagementAbrationAblation::NextToCalculate() const
{
    AbraAbla* best = nullptr;
    int bestKey = 0;
    for (AbraAbla* a = m_head; a; a = a->next) {
        const int key = keyOf(a->GetZ(), a->GetN());
        // The loop in run does not set done itself; it needs the flag set by the time Cascade
        // returns, unless the nucleus is removed after its output.
        if (!a->done && (!best || key > bestKey)) {
            best = a;
            bestKey = key;
        }
    }
    return best;
}

// Takes the mass number first and converts it: A = 40, Z = 18 looks up N = 22. A missing nucleus
// gives 0, and the cursor moves as in any lookup.
double ManagementAbrationAblation::CrossSection(int A, int Z)
{
    const AbraAbla* nucleus = FindOrAdd(Z, A - Z, false);
    return nucleus ? nucleus->residualCS : 0.0;
}

// Returns the largest residual cross section and leaves the cursor on its nucleus, or on the head
// when all are 0. Only nuclei still in the list count.
double ManagementAbrationAblation::MeanLosses()
{
    meanEvaporatedNucleons = meanEvaporatedNeutrons = 0.0;
    if (!m_head)
        return 0.0;
    cursor = m_head;
    double largest = 0.0, sum = 0.0, nucleons = 0.0, neutrons = 0.0;
    const int Z0 = startKey / 1000, N0 = startKey % 1000;
    for (AbraAbla* a = m_head; a; a = a->next) {
        const double cs = a->residualCS;
        if (cs > largest) {
            largest = cs;
            cursor = a;
        }
        if (cs > 0.0) {
            sum += cs;
            // Losses weighted by cross section: from A = 120, residues of A = 117 with 2 mb and A
            // = 118 with 1 mb give (2 x 3 + 1 x 2) / 3 = 2.67 nucleons.
            nucleons += cs * ((Z0 + N0) - a->GetA());
            neutrons += cs * (N0 - a->GetN());
        }
    }
    // In the other modes, or without a residue, both means stay 0.
    if (mode == 1 && sum > 0.0) {
        meanEvaporatedNucleons = nucleons / sum;
        // Keeps the mean neutron loss from exceeding the mean loss of all nucleons.
        meanEvaporatedNeutrons = std::min(neutrons / sum, meanEvaporatedNucleons);
    }
    return largest;
}

double ManagementAbrationAblation::FirstInitialCS() const { return m_head ? m_head->initialCS : 0.0; }

// Steps in the order of entry, not by key. Past the end the cursor is null and stays so until a
// lookup, an addition or MeanLosses sets it again.
AbraAbla* ManagementAbrationAblation::Next()
{
    if (cursor)
        cursor = cursor->next;
    return cursor;
}

void ManagementAbrationAblation::readInputList(Celement& nucleus)
{
    const std::filesystem::path path = ResolveStoredPath(m_driver.inputFileName, m_driver.crossSectionsFolder);
    nucleus = Celement(0, 0, 0, 0);   // the heaviest nucleus of the list; (0, 0) while it has none
    int highestZ = 0, highestN = 0;
    std::string error;
    FileHandle in = OpenTextFile(path, &error);
    if (!in) {
        // The list stays empty in this case and the nucleus stays (0, 0), so the run finds nothing
        // to calculate.
        inputListProblems.push_back(path.string() + ": " + error);
        return;
    }
    TextLineReader lines(in.get(), kCsevLineLength);
    for (std::string line; lines.next(line);) {
        const auto problem = [&](const std::string& why) {
            inputListProblems.push_back("line " + std::to_string(lines.lineNumber()) + ": " + why);
        };
        const CsevLine parsed = ParseCsevLine(line, CsevShapeRule::kAfterLetterR);
        if (parsed.kind == CsevLine::kComment)
            continue;
        // An overlong line is reported, but the part that was read is still used if it parses.
        if (lines.cut())
            problem("longer than 999 characters, read in part");
        if (parsed.kind == CsevLine::kSkipped) {
            problem(parsed.problem);
            continue;
        }
        const CsevRow& row = parsed.row;
        // The maxima are taken separately and before Add decides, so together they may match no
        // row: (20, 28) and (26, 24) give (26, 28). The sweep in run starts from this corner.
        highestZ = std::max(highestZ, row.Z);
        highestN = std::max(highestN, row.N);
        Add(row.Z, row.N, row.Lower, row.Upper, row.CS, row.shape);
    }
    // Tells a read error from the normal end of the file; the rows read before it are kept.
    if (lines.failed())
        inputListProblems.push_back(path.string() + ": could not be read to its end");
    nucleus = Celement(highestZ, highestN, highestZ, 0);
}

void ManagementAbrationAblation::reportInputList() const
{
    if (inputListProblems.empty() || !m_window)
        return;
    constexpr std::size_t kShown = 10;
    std::string text = "The evaporation input list " + m_driver.inputFileName + ":";
    for (std::size_t i = 0; i < inputListProblems.size() && i < kShown; ++i)
        text += "\n" + inputListProblems[i];
    // With 13 problems, ten are listed and the text ends with "3 more lines".
    if (inputListProblems.size() > kShown)
        text += "\n... and " + std::to_string(inputListProblems.size() - kShown) + " more lines";
    text += "\nThese lines are left out of the calculation.";
    MessageBox("ZEFO++ attention", text, MB_OK | MB_ICONEXCLAMATION);
}

void ManagementAbrationAblation::openTables(const EvaporationRunRequest& request, const Celement& nucleus)
{
    const bool wanted[3] = {request.writeResidueTable, request.writeParentTable, request.writeFissionTable};
    const std::string* names[3] = {&request.residueTableName, &request.parentTableName, &request.fissionTableName};
    // Residues of a fusion run get their own extension.
    const char* extensions[3] = {mode == 1 ? ".zcr" : ".zcs", ".zpd", ".zfcs"};
    const int A = nucleus.GetA(), Z = nucleus.GetZ();
    const int Zt = targetKey / 1000, At = Zt + targetKey % 1000;
    std::string stem;
    switch (mode) {
    // Mass and charge numbers are padded with zeros: A = 48, Z = 20 on A = 9, Z = 4 gives
    // "04820_00904".
    case 0: stem = format("%03d%02d_%03d%02d", A, Z, At, Zt); break;
    case 1: stem = std::string("f").append(nucleus.Name()); break;
    case 2: stem = format("s_%03d%02d_%03d%02d", A, Z, At, Zt); break;
    default: stem = format("s_%03d%02d_file", A, Z); break;
    }
    for (int t = 0; t < 3; ++t) {
        if (!wanted[t])
            continue;
        // A name from the request is used without the default stem or extension.
        const std::filesystem::path path = names[t]->empty()
                                               ? m_driver.crossSectionsFolder / (stem + extensions[t])
                                               : ResolveStoredPath(*names[t]);
        auto table = std::make_unique<Table>(path);
        if (!table->file.open()) {
            MessageBox("Error", "The evaporation table " + path.string() + " cannot be written: "
                                    + table->file.reason() + ".\nThe calculation goes on without it.",
                       MB_OK | MB_ICONERROR);
            // The slot stays null, and the writers test for that, so one failed file does not stop
            // the others.
            continue;
        }
        table->open = true;
        std::string header = format("%s:     %s\n", kVersionText, path.string().c_str());
        if (t == 0) {
            const bool full = m_driver.fullResidueTable;
            // 37 is the width of the short row: two numbers of three characters, three values of
            // nine and four separators.
            header += std::string(37, '-') + (full ? std::string(68, '-') : "") + "\n";
            header += " Z | N | CS rest | CS sum  | CS init ";
            if (full)
                header += "|CSparent|CSevapor| par | dau |N_P|N_D| CS geom| factorl|  Ex_L |  Ex_H ";
            header += "\n";
        } else if (t == 1) {
            int F = 0, E = 0;
            for (int k = 0; k < kDecayChannelCount; ++k) {
                // F counts the switched-on channels below kChannelGamma, E all switched-on ones.
                // The parent and residue groups have F columns, the daughter group has E.
                F += k < kChannelGamma && settings.decay.switchOn(k);
                E += settings.decay.switchOn(k);
            }
            const std::string D = kDashes;
            // Seven characters for Z and N, then nine per column: F = 2 and E = 3 give 7 + 9 x (1
            // + 2 + 3 + 2 + 1) = 88.
            const std::string rule = "-------" + D + repeat(D, F) + repeat(D, E) + repeat(D, F) + D + "\n";
            header += "-------" + repeat(D, F) + repeat(D, E) + repeat(D, F) + D + "\n";
            header += "Parents" + std::string(9, ' ') + repeat(std::string(9, ' '), F) + "|   Daughters ";
            // 14 is the length of the daughters' title. With one daughter column the difference is
            // negative and must not become a string length.
            if (9 * E - 14 > 0)
                header += std::string(static_cast<std::size_t>(9 * E - 14), ' ');
            header += "|    Parent to RESIDUE \n";
            header += rule;
            header += " Z | N " + cell("Init ");
            // The three passes are parents, daughters and parents to residue; writeRows has to put
            // its values in the same order.
            for (int pass = 0; pass < 3; ++pass)
                for (int k = 0; k < kDecayChannelCount; ++k)
                    if (settings.decay.switchOn(k) && (pass == 1 || k < kChannelGamma))
                        header += cell(kChannelNames[k]);
            header += cell("Init").substr(0, 8) + "\n";
            header += rule;
        } else {
            header += std::string(41, '-') + "\n";
            header += " A | Z | N |  CS fis  | <Excit> | d_Excit \n";
        }
        table->file.write(header);
        m_tables[t] = std::move(table);
    }
}

// To be called once per nucleus and after its cascade, because it also adds to the channel sums.
void ManagementAbrationAblation::writeRows(const AbraAbla& a)
{
    if (Table* t = m_tables[0].get()) {
        std::string row = format("%3d|%3d|%8.3e|%8.3e|%8.3e", a.GetZ(), a.GetN(), a.residualCS, a.totalCS,
                                 a.initialCS);
        if (m_driver.fullResidueTable)
            row += format("|%7.2e|%7.2e|%5s|%5s| %1d | %1d |%7.2e|%7.2e|%7.3f|%7.3f", a.fedCS, a.evaporatedCS,
                          a.mainParent.c_str(), a.mainDaughter.c_str(), a.parentCount, a.daughterCount,
                          a.geometricCS > 0.0 ? a.geometricCS : 0.0, a.removalFactor, a.excitationLow,
                          a.excitationHigh);
        t->file.write(row + "\n");
    }
    // The below-threshold sums are kept whether or not the table is written.
    for (int k = 0; k < kChannelGamma; ++k)
        if (settings.decay.switchOn(k) && a.parentToResidue[k] > 0.0)
            channelResidueSums[k] += a.parentToResidue[k];
    // The loop above stops before kChannelGamma, so that slot is free to hold the part going
    // straight from the initial cross section to the residue. closeTables prints it as the last
    // column.
    channelResidueSums[kChannelGamma] += a.initialToResidue;
    if (Table* t = m_tables[1].get()) {
        std::string row = format("%3d|%3d", a.GetZ(), a.GetN()) + positiveValue(a.initialCS);
        for (int k = 0; k < kChannelGamma; ++k)
            if (settings.decay.switchOn(k))
                row += positiveValue(a.parentCS[k]);
        // The daughter group includes the channels from kChannelGamma on, unlike the groups on
        // either side.
        for (int k = 0; k < kDecayChannelCount; ++k)
            if (settings.decay.switchOn(k))
                row += positiveValue(a.daughterCS[k]);
        for (int k = 0; k < kChannelGamma; ++k)
            if (settings.decay.switchOn(k))
                row += positiveValue(a.parentToResidue[k]);
        row += positiveValue(a.initialToResidue);
        t->file.write(row + "\n");
    }
    // Nuclei without a fission cross section get no row here.
    if (Table* t = m_tables[2].get(); t && a.daughterCS[kChannelFission] > 0.0)
        t->file.write(format("%3d|%3d|%3d", a.GetA(), a.GetZ(), a.GetN())
                      + format("| %7.2e |  %6.1f | %6.1f\n", a.daughterCS[kChannelFission],
                               a.fissionExcitationMean, a.fissionExcitationSigma));
}

void ManagementAbrationAblation::closeTables()
{
    if (Table* t = m_tables[0].get())
        t->file.write(format("  sum  |%8.3e|         |%8.3e\n", sumResidueCS, sumInitialCS));
    if (Table* t = m_tables[1].get()) {
        int F = 0, E = 0;
        for (int k = 0; k < kDecayChannelCount; ++k) {
            F += k < kChannelGamma && settings.decay.switchOn(k);
            E += settings.decay.switchOn(k);
        }
        const std::string D = kDashes;
        std::string text = "-------" + D + repeat(D, F) + repeat(D, E) + repeat(D, F) + D + "\n";
        // The parent columns have no sums and are filled with blanks to keep the later ones in
        // place.
        text += "   |sum" + format("|%7.2e", sumInitialCS) + repeat(kBlankCell, F);
        for (int k = 0; k < kDecayChannelCount; ++k)
            if (settings.decay.switchOn(k))
                text += format("|%7.2e", channelDaughterSums[k]);
        for (int k = 0; k < kChannelGamma; ++k)
            if (settings.decay.switchOn(k))
                text += format("|%7.2e", channelResidueSums[k]);
        text += format("| %6.1e", channelResidueSums[kChannelGamma]) + "\n";
        t->file.write(text);
    }
    if (Table* t = m_tables[2].get())
        t->file.write(format("  sum  |%8.3e\n", channelDaughterSums[kChannelFission]));
    // Runs after the sum lines, since the commit finishes the file. A failure is reported and the
    // remaining tables are still committed.
    for (auto& table : m_tables) {
        if (table && !table->file.commit())
            MessageBox("Error", "The evaporation table " + table->file.target().string()
                                    + " could not be written: " + table->file.reason()
                                    + ".\nThe results of the calculation are kept.",
                       MB_OK | MB_ICONERROR);
        table.reset();
    }
}

void ManagementAbrationAblation::progress(int percent, int& lastPercent)
{
    // Passes on steps of at least 8 percent: after 10, the next value shown is 18 or more. The
    // caller holds the last value and resets it between phases.
    if (percent - lastPercent > 7) {
        lastPercent = percent;
        if (m_window && !m_window->quiet)
            Hooks().progressSetPercent(percent);
    }
}

// Works in two phases: a sweep that counts the allowed cells and, in mode 0, fills the list, then
// the loop over the unfinished nuclei.
void ManagementAbrationAblation::run(const Celement& nucleus)
{
    const int Z0 = nucleus.GetZ(), N0 = nucleus.GetN();
    const bool showProgress = m_window && !m_window->quiet;

    // Sweep the cells below the start nucleus: they measure the progress, and in an abrasion-ablation run
    // every allowed one is a prefragment.
    int allowedCount = 0;
    int lastPercent = 0;
    // At least 1, as it is a divisor below. Z0 = 20, N0 = 28 and a lowest Z of 18 give 3 x 29 = 87
    // cells.
    const int cells = std::max((Z0 - lowestZ + 1) * (N0 + 1), 1);
    for (int z = Z0; z >= lowestZ; --z)
        for (int n = N0; n >= 1; --n) {
            if (m_driver.takeAccountUnstable == 0 && IsotopeStatusOf(reaction, z, n) <= 0)
                continue;
            ++allowedCount;
            // The lookup comes first, so the nuclei seeded by the constructor are not entered
            // twice.
            if (mode == 0)
                FindOrAdd(z, n, true);
            progress(allowedCount * 100 / cells, lastPercent);
        }
    allowedCount = std::max(allowedCount, 1);

    if (showProgress) {
        Hooks().progressMessage("");
        Hooks().progressSetPercent(0);
    }
    const int rowsZ = std::max(Z0 - lowestZ + 1, 1);
    const bool fastStop = mode == 0 && m_driver.fastSwitch == 1;
    int zeroStreak = 0, knownDone = 0, statusCounter = 0;
    lastPercent = 0;
    // The fast mode stops after 101 nuclei in a row without a residual cross section; one positive
    // value restarts the count.
    while (!(fastStop && zeroStreak > 100) && m_head) {
        AbraAbla* a = NextToCalculate();
        current = a;
        if (!a)
            break;
        const int key = keyOf(a->GetZ(), a->GetN());
        // Nuclei come in falling key order, so all that remain are below the limit too and the
        // loop can end.
        if (key < lowestKey) {
            Remove(a);
            break;
        }
        // Only skipped, because a lower Z may still have enough neutrons: with a lowest key of
        // 10012, (12, 8) is dropped and (11, 14) is still calculated.
        if (a->GetN() < lowestKey % 1000) {
            Remove(a);
            continue;
        }
        if (m_window && CheckEscapeBreak(*reaction.options)) {
            // The element in progress is incomplete, so the lowest Z reported is the one above it.
            // The tables are still closed below with the rows so far.
            lowestZ = a->GetZ() + 1;
            if (m_window->abortFlag)
                *m_window->abortFlag = true;
            break;
        }
        if (a->GetZ() < lowestZ) {
            Remove(a);
            break;
        }
        // Shows the further of two measures: 30 of 200 known nuclides give 15 percent, 3 of 10
        // elements give 30, so 30 is used.
        progress(std::max(knownDone * 100 / allowedCount, (Z0 - a->GetZ()) * 100 / rowsZ), lastPercent);
        a->Cascade();
        zeroStreak = a->residualCS > 0.0 ? 0 : zeroStreak + 1;
        if (m_window) {
            // Nuclei with a cross section weigh five times as much: the text changes after 11 of
            // them or 51 empty ones, and in the fast mode after 31 or 151.
            statusCounter += a->residualCS + a->evaporatedCS > 0.0 ? 5 : 1;
            if (statusCounter > (fastStop ? 150 : 50)) {
                statusCounter = 0;
                Hooks().statusText(format("Calculating %s .....  ESC - abort", a->Name().c_str()));
            }
        }
        sumKilledCS += a->killedCS;
        sumInitialCS += a->initialCS;
        sumResidueCS += a->residualCS;
        writeRows(*a);
        if (IsotopeStatusOf(reaction, a->GetZ(), a->GetN()) > 0)
            ++knownDone;
        // Comes after the sums, the rows and the status query, which all read the nucleus.
        if (deleteAfterOutput)
            Remove(a);
        ++processed;
    }
    closeTables();
    if (showProgress)
        Hooks().progressStop();
    if (m_window)
        Hooks().statusText("");
}

} // namespace zefo
