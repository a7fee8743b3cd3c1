#include "views/chart_cells.h"

#include "base/number_text.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "nucdata/CSfile.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/isomer_list.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/reaction_mechanism.h"
#include "options/Options.h"
#include "reactions/epax/fragmentation_domain.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr Color kLtYellow{255, 255, 0};
using palette::kWhite;
constexpr Color kCompound{32, 184, 32};
constexpr Color kLtGreen{0, 255, 0};
constexpr Color kIsomerFlagColours[3] = {{251, 214, 149}, {160, 200, 254}, {23, 107, 23}};
constexpr Color kDiscoveryShown{180, 0, 180};
constexpr Color kDiscoveryHidden{150, 150, 150};
constexpr Color kCrossSectionSameKind{187, 129, 87};
constexpr Color kCrossSectionOtherKind{20, 109, 200};

Color decayColour(const DecayColourTable& table, int status)
{
    return Color::fromColorRef(table[static_cast<std::size_t>(std::clamp(status, 0, kDecayModeClasses - 1))]);
}

// The charge states the settings give a new nucleus: Z minus the block's offset, at least 1 (below 2: 1).
int probeCharge(int Z, const std::vector<int>& offsets, int i)
{
    const int q = Z - (i < static_cast<int>(offsets.size()) ? offsets[static_cast<std::size_t>(i)] : 0);
    return q >= 2 ? q : 1;
}

bool sameChargeStates(const Ccalc& entry, int Z, const std::vector<int>& offsets, int count)
{
    for (int i = 0; i < count; ++i) {
        const int stored = i < entry.GetChargeStateCount() ? entry.GetChargeState(i) : entry.GetZ();
        if (stored != probeCharge(Z, offsets, i)) return false;
    }
    return true;
}

} // namespace

ChartGeometry ChartGeometry::FromFont(int averageCharWidth, int charHeight)
{
    ChartGeometry g;
    g.cellWidth = static_cast<int>(averageCharWidth * 1.3 * 8 + 1);
    g.cellHeight = static_cast<int>(charHeight * 1.3 * 3 + 1);
    return g;
}

ChartGeometry::Nucleus ChartGeometry::NucleusAt(int px, int py, int scrollColumn, int scrollRow) const
{
    return {kRows - scrollRow - py / cellHeight, px / cellWidth + scrollColumn};
}

ChartScroll ClampChartScroll(ChartScroll scroll)
{
    return {std::clamp(scroll.column, 0, ChartGeometry::kColumns), std::clamp(scroll.row, 0, ChartGeometry::kRows)};
}

ChartScroll ScrollToCentre(int Z, int N, int visibleColumns, int visibleRows)
{
    return ClampChartScroll({N - visibleColumns / 2, ChartGeometry::kRows - Z - visibleRows / 2});
}

ChartPage PageChart(int command, ChartScroll from, int currentZ, int currentN, int visibleColumns, int visibleRows)
{
    struct Step {
        int columns, rows;
    };
    static constexpr Step kSteps[9] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    ChartPage page;
    page.scroll = from;
    if (command < ChartGeometry::kFirstPagingCommand || command > ChartGeometry::kLastPagingCommand) {
        page.middle = {currentZ, currentN};
        return page;
    }
    if (command == ChartGeometry::kFirstPagingCommand)
        page.scroll = ScrollToCentre(currentZ, currentN, visibleColumns, visibleRows);
    const Step step = kSteps[command - ChartGeometry::kFirstPagingCommand];
    page.scroll = ClampChartScroll(
        {page.scroll.column + step.columns * visibleColumns, page.scroll.row + step.rows * visibleRows});
    page.middle = {ChartGeometry::kRows - page.scroll.row - visibleRows / 2, page.scroll.column + visibleColumns / 2};
    if (page.middle.Z < 1) {
        page.middle.Z = 1;
        page.scroll = ScrollToCentre(page.middle.Z, page.middle.N, visibleColumns, visibleRows);
    }
    return page;
}

ChartStoreIndex::ChartStoreIndex(const CalculatedFragmentStore& store)
{
    for (int i = 0; i <= store.Top(); ++i) {
        const Ccalc& entry = store.Entry(i);
        m_entries[entry.GetCode()].push_back(i);
    }
}

const std::vector<int>& ChartStoreIndex::Of(int Z, int N) const
{
    static const std::vector<int> kNone;
    const auto it = m_entries.find(Z * 1000 + N);
    return it == m_entries.end() ? kNone : it->second;
}

ChartCell ChartCellOf(int Z, int N, int w, int h, const ChartCellSources& sources)
{
    ChartCell cell;
    const s_option& option = sources.options.option;
    const s_scheme_options& colours = sources.options.scheme;
    const int bottom = h;
    cell.status = sources.nuclear.isotopeGrids ? IsotopeStatusIn(*sources.nuclear.isotopeGrids, Z, N)
                                               : IsotopeStatusAt(Z, N);
    const Celement nucleus(Z, N, Z, 0);
    const bool discovered = option.Display_DiscoveryHistory == 1 && DiscoveryStatus(nucleus) != 0;
    const Rect discoveryRect{3, 3, 8, 8};
    cell.shown = !(cell.status < 1 || (cell.status == kStatusUnbound && option.Display_ShowUnbound == 0) ||
                   (cell.status == kStatusUnknown && option.Display_ShowUnknown == 0));
    if (!cell.shown) {
        if (discovered) cell.markers.push_back({discoveryRect, kDiscoveryHidden});
        return cell;
    }
    cell.background = decayColour(colours.decayBackground, cell.status);
    cell.font = decayColour(colours.decayFont, cell.status);
    cell.label = decayColour(colours.decayLabel, cell.status);
    cell.name = nucleus.Name();

    const LineSetup& setup = sources.setup;
    if (setup.settingFragment && setup.settingFragment->SameNucleus(nucleus)) cell.highlight = 2;
    if (setup.projectile && nucleus.IsProjectile(setup.projectile.get())) cell.highlight = 1;
    if (option.Mechanism_Reaction == kMechanismFusionResidue && setup.fusion && setup.fusion->SameNucleus(nucleus))
        cell.highlight = 3;
    static constexpr Color kHighlights[4] = {{}, kLtYellow, kWhite, kCompound};
    cell.highlightColor = kHighlights[cell.highlight];

    // Markers along the right edge: the isomer table's, then the isomer list's flags upward.
    int state = kMissingValue;
    const bool isomers = sources.isomerNuclei
                             ? std::binary_search(sources.isomerNuclei->begin(), sources.isomerNuclei->end(),
                                                  nucleus.GetCode())
                             : FindIsomerRecords(nucleus, state) > 0;
    if (isomers) cell.markers.push_back({{w - 6, bottom - 6, w, bottom}, kLtGreen});
    int r = bottom - 6;
    if (const IsomerList* list = sources.nuclear.isomerList.get()) {
        for (int i = 0; i < std::min(list->count, IsomerList::kCapacity); ++i) {
            const IsomerListEntry& entry = list->records[static_cast<std::size_t>(i)];
            if (entry.key != nucleus.GetCode()) continue;
            for (int bit = 0; bit < 3; ++bit)
                if (entry.markBits & (1 << bit)) {
                    cell.markers.push_back({{w - 5, r - 5, w, r}, kIsomerFlagColours[bit]});
                    r -= 5;
                }
            break;
        }
    }
    if (discovered) cell.markers.push_back({discoveryRect, kDiscoveryShown});
    const CSfile* file = sources.nuclear.crossSectionFile.get();
    if (file && option.Display_CrossSection_FitFile == 1) {
        if (file->Find(nucleus, option.Mechanism_Reaction) >= 0)
            cell.markers.push_back({{w - 12, bottom - 6, w - 6, bottom}, kCrossSectionSameKind});
        if (file->FindOtherKind(nucleus, option.Mechanism_Reaction) >= 0)
            cell.markers.push_back({{w - 18, bottom - 6, w - 12, bottom}, kCrossSectionOtherKind});
    }

    // Stored results of the nucleus.
    const std::vector<int>& entries = sources.index.Of(Z, N);
    cell.count = static_cast<int>(entries.size());
    if (entries.empty()) return cell;
    const std::vector<int>& offsets = option.blockChargeOffsets;
    const int stages = option.rigidityBlockCount();
    const int mechanism = option.Mechanism_Reaction;
    const Ccalc* exact = nullptr;
    const Ccalc* strongest = nullptr;
    bool otherCharges = false, otherMechanism = false;
    for (const int i : entries) {
        const Ccalc& entry = sources.store.Entry(i);
        const bool sameCharges = sameChargeStates(entry, Z, offsets, stages);
        if (!sameCharges) otherCharges = true;
        if (entry.GetMechanism() != mechanism) otherMechanism = true;
        if (!exact && sameCharges && entry.GetMechanism() == mechanism) exact = &entry;
        if (!strongest || entry.GetValue(Ccalc::kProductionRate) > strongest->GetValue(Ccalc::kProductionRate))
            strongest = &entry;
    }
    int variants = 0;
    if (option.Display_ChargeState == 1 && otherCharges) {
        cell.markers.push_back({{1, bottom - 6, 7, bottom}, kLtYellow});
        ++variants;
    }
    if (otherMechanism) {
        cell.markers.push_back({{7, bottom - 6, 13, bottom}, kWhite});
        ++variants;
    }
    const Ccalc* shown = exact;
    if (!shown && variants > 0) {
        shown = strongest;
        cell.variant = true;
    }
    if (!shown) return cell;
    cell.values = true;
    cell.valueColor = cell.variant ? kChartVariantColor : cell.label;
    const CalcBlock* columns = setup.calcBlock.get();
    const int columnCount = columns ? columns->GetCount() : CalcBlock::kGlobalColumns;
    const int chosen[2] = {option.Display_display1, option.Display_display2};
    for (int k = 0; k < 2; ++k) {
        const int c = chosen[k];
        if (c < 0 || c >= columnCount || c >= shown->GetValueCount()) continue;
        const CalcBlock fallback;
        const CalcBlock::Column& column = columns ? columns->GetColumn(c) : fallback.GetColumn(c);
        if (column.state == CalcBlock::kText) {
            const char* name = MechanismLongName(shown->GetMechanism());
            cell.valueTexts[static_cast<std::size_t>(k)] = name ? name : "";
            continue;
        }
        double value = shown->GetValue(c);
        const char* format = column.format;
        if (column.percent) {
            value *= 100.0;
            if (value > 100.0) format = "%.2e";
        }
        std::string text = FormatNumber(format, value);
        if (column.percent) text += "%";
        cell.valueTexts[static_cast<std::size_t>(k)] = std::move(text);
    }
    return cell;
}

namespace {

// A column's title as a legend: runs of blanks made one, the block's name in front of a block's column.
std::string columnLegend(const CalcBlock::Column& column)
{
    std::string legend;
    if (const char* block = column.block ? column.BlockName() : nullptr; block && *block)
        legend = std::string(block) + ": ";
    for (const char* c = column.title; *c; ++c)
        if (*c != ' ' || (!legend.empty() && legend.back() != ' '))
            legend += *c;
    return legend;
}

} // namespace

std::string ChartCellToolTip(int Z, int N, const ChartCellSources& sources)
{
    const ChartCell cell = ChartCellOf(Z, N, 1, 1, sources);
    if (!cell.shown)
        return {};
    if (!cell.values) {   // calculated without a result: why
        const auto reason = sources.store.nothingPassed.find({Z, N});
        return reason == sources.store.nothingPassed.end() ? std::string() : reason->second;
    }
    const CalcBlock* columns = sources.setup.calcBlock.get();
    const CalcBlock fallback;
    const int columnCount = columns ? columns->GetCount() : CalcBlock::kGlobalColumns;
    const int chosen[2] = {sources.options.option.Display_display1, sources.options.option.Display_display2};
    std::string tip = cell.name;
    if (cell.count > 1)
        tip += " (" + std::to_string(cell.count) + " calculated settings)";
    for (int k = 0; k < 2; ++k) {
        const int c = chosen[k];
        const std::string& value = cell.valueTexts[static_cast<std::size_t>(k)];
        if (c < 0 || c >= columnCount || value.empty())
            continue;
        tip += "\n" + (k == 0 ? std::string("upper: ") : std::string("lower: ")) +
               columnLegend(columns ? columns->GetColumn(c) : fallback.GetColumn(c)) + " = " + value;
    }
    if (cell.variant)
        tip += "\n(values of another charge state or reaction of this nucleus)";
    if (const std::string outside = OutsideModelReason(sources.options, sources.setup, Z, N); !outside.empty())
        tip += "\n" + outside;
    return tip;
}

std::string OutsideModelReason(const Options& options, const LineSetup& setup, int Z, int N)
{
    const Cproj* beam = setup.projectile.get();
    if (!beam)
        return {};
    const auto outside = CrossSectionOutsideDomain(options.option.Mechanism_CrossSection,
                                                   options.option.Mechanism_Reaction,
                                                   options.values.Evaporation_Calculate_ablation != 0,
                                                   beam->GetZ(), beam->GetN(), Z, N);
    return outside ? outside->reason : std::string();
}

} // namespace zefo
