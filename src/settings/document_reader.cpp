#include "settings/document_reader.h"

#include "base/made_on_first_use.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Delay.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/CurvedProfile.h"
#include "beamline/CustomShape.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "montecarlo/o_gate.h"
#include "nucdata/CSfile.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/DifCcross.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/s_mass.h"
#include "numerics/BEAM.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "settings/DocumentSchema.h"
#include "settings/DocumentText.h"
#include "settings/block_schema.h"
#include "settings/document_check.h"
#include "settings/document_context.h"
#include "settings/entry_codec.h"
#include "settings/global_schema.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

namespace zefo {

namespace {

// A wedge's point count is refused beyond what its degrader profile can hold.
static_assert(kMaxWedgePoints == CurvedProfileBase::kMaxPoints);

// Files older than 9.8.10 number the drift kinds the old way.
constexpr int kFirstVersionWithNewDriftKinds = 908010;
constexpr int kOldElectrostaticQuadrupole = 4;
constexpr int kOldSextupole = 3;

// A line of this many blocks or more shows its reading in a progress window.
constexpr int kProgressBlocks = 29;
constexpr int kProgressXOffset = 300;
constexpr int kProgressYOffset = 200;
constexpr const char* kReadingCaption = "Reading ZEFO++ file";

// The material a document's fixed target and stripper start from: silicon, thickness 0.
constexpr int kDefaultMaterialZ = 14;
// The wedge's thickness unit that a profile takes: micron along the tilted beam path.
constexpr int kMicronTilted = 2;
// The profile loaders' result for a wedge that keeps its profile in a file it does not name.
constexpr int kNoProfileFileName = -1001;

// The efficiency-file messages, by the negative load result.
constexpr std::array<const char*, 6> kEfficiencyFileTexts = {
    "File  open error!\nCheck path",
    "wrong 1-st string (first arguments)",
    "wrong 1-st string (last arguments)",
    "wrong \"number of rows\" value",
    "n_row parameter > actual row number",
    "wrong data",
};

BeamLine& lineOf(DocumentFileContext& context) { return CurrentBeamLine(context.bindings.lineSetup); }
CSfile& crossSectionFileOf(DocumentFileContext& context)
{
    return MadeOnFirstUse(context.bindings.nuclear.crossSectionFile);
}

// The blocks behind the line's fixed stripper, in line order.
template <class Visit>
void forEachUserBlock(BeamLine& line, Visit visit)
{
    BLOCK* stripper = line.StripperAsBlock();
    for (BLOCK* b = stripper ? stripper->GetNext() : nullptr; b; b = b->GetNext())
        visit(*b);
}

// The value behind the first "=" of a line, without its line end and trailing blanks.
std::string valueAfterEquals(std::string_view line)
{
    const std::size_t equals = line.find('=');
    std::string value(equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1));
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' '))
        value.pop_back();
    return value;
}

// What a document replaces is reset before it is read.
void resetForDocument(DocumentFileContext& context, DocumentSchema& schema)
{
    DocumentBindings& b = context.bindings;
    s_option& o = b.options.option;
    ProgramOptionValues& v = b.options.values;
    o.Mechanism_Reaction = 0;
    BeamLine& line = lineOf(context);
    const Compound defaultMaterial(b.options.layerDefaults, kDefaultMaterialZ, 0.0, 0);
    if (BLOCK_Cible* target = line.TargetBlock())
        target->Material() = defaultMaterial;
    if (BLOCK_Stripper* stripper = line.StripperBlock())
        stripper->Material() = defaultMaterial;
    if (b.beamOffset)
        b.beamOffset->SetZero();
    v.Distribution_NPsimple = 64;
    v.Distribution_NPcharge_states = 32;
    v.Velocity_BindingEnergyVV0 = 8.0;
    v.Mechanism_G_LeonD = 1.0;
    v.Mechanism_G_LeonA = 1.0;
    v.Velocity_ShiftVV0 = 0.0;
    v.SecReactions_SecondaryReactions = 0;
    o.Mechanism_Scattering = 0;
    o.deltaPeak = 0;
    // "???" makes the open command report a document that names no option file.
    if (o.Display_CheckOptFiles)
        b.options.currentOptionFileName = "???";
    if (b.nuclear.mass)
        b.nuclear.mass->SetCode(0, 0, 2);
    CSfile& crossSections = crossSectionFileOf(context);
    crossSections.Clear();
    crossSections.FreeTexts();
    o.Velocity_Symmetry = 1;
    o.Velocity_Pfaff = 1;
    o.Velocity_ChargeExchange_Pfaff = 1;
    schema.userDiffCount = 0;
}

// The read of a wedge's own profile file starts as soon as its storage switch says it has one.
void loadProfilesWhenSwitchesAreRead(DocumentFileContext& context, DocumentSchema& schema, BLOCK_Wedge& wedge)
{
    // The block's one WedgeSettings section, whatever its number.
    const auto it = std::find_if(schema.sections.begin(), schema.sections.end(), [](const SchemaSection& s) {
        return s.name.ends_with("_WedgeSettings");
    });
    if (it == schema.sections.end())
        return;
    SchemaSection* settings = &*it;
    if (SchemaEntry* e = settings->Find("ExternalInternal"))
        e->afterRead = [&context, &wedge] {
            if (wedge.GetCurvedProfileFileName() && !wedge.IsCurvedProfileOn())
                LoadWedgeCurvedProfile(context, wedge, nullptr);
        };
    if (SchemaEntry* e = settings->Find("CustExternalInter"))
        e->afterRead = [&context, &wedge] {
            if (wedge.GetCustomShapeFileName() && !wedge.IsCustomShapeOn())
                LoadWedgeCustomShape(context, wedge, nullptr);
        };
}

// What a block needs once its sections are read; relative file names are taken in programFolder.
void finishBlock(BLOCK& block, int fileVersion, const std::string& programFolder)
{
    block.UpdateAfterRead();
    switch (block.GetKind()) {
    case blockkind::kDelay: {
        EfficiensyStruct& rates = static_cast<BLOCK_Delay&>(block).RateStruct();
        for (int i = 0; i < EfficiensyStruct::kRegions; ++i) {
            EfficiensyRegionFile& file = rates.GetRegion(i).File();
            if (!file.GetFileName())
                continue;
            const int result = file.Load(programFolder);
            if (result >= 0)
                continue;
            const std::size_t index = static_cast<std::size_t>(-result - 1);
            MessageBox(StripPathAndExtension(file.GetFileName(), 1),
                       index < kEfficiencyFileTexts.size() ? kEfficiencyFileTexts[index] : "wrong data", MB_ICONERROR);
            file.SetFileName(nullptr, false);
        }
        return;
    }
    case blockkind::kDrift: {
        if (fileVersion >= kFirstVersionWithNewDriftKinds)
            return;
        auto& drift = static_cast<BLOCK_Drift&>(block);
        if (drift.GetDriftMode() == kOldElectrostaticQuadrupole) {
            drift.SetKind(BLOCK_Drift::kElectrostaticQuadrupole);
        } else if (drift.GetDriftMode() == kOldSextupole) {
            drift.SetSextupoleField(drift.GetMagneticField());
            drift.SetSextupoleRadius(drift.GetRadius());
            drift.SetMagneticField(0.0);
            drift.SetKind(BLOCK_Drift::kMultipole);
        }
        return;
    }
    default:
        return;
    }
}

// A row whose numbers are not all finite is left out with its line in the refusals: a cross section or
// rate of "nan" or "inf" would spread through every sum and be saved back as such.
bool refuseUnlessFinite(DocumentFileContext& context, int lineNumber, const char* section, std::string_view key,
                        std::initializer_list<double> values)
{
    if (std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
        return false;
    std::string name(key.substr(0, key.find_last_not_of(' ') + 1));
    name.erase(0, name.find_first_not_of(' '));
    context.refusedValues.push_back(StringPrintf("line %d, [%s] \"%s\": a value is not a finite number; the row "
                                                 "is left out.",
                                                 lineNumber, section, name.c_str()));
    return true;
}

// A [cross sections] row "%-5d %s  = %g %g %d": item number, nucleus from the sixth character, cross
// section, second value and kind (the production mechanism when it is missing).
void readCrossSectionRow(DocumentFileContext& context, std::string_view line, int lineNumber)
{
    const std::size_t equals = line.find('=');
    const std::string keyPart(line.substr(0, equals));
    if (ParseLeadingLong(keyPart.c_str()) < 1 || keyPart.size() <= 5)
        return;
    Celement nucleus;
    nucleus.Parse(std::string_view(keyPart).substr(5));
    const std::string value = equals == std::string_view::npos ? std::string() : std::string(line.substr(equals + 1));
    double crossSection = 0.0;
    double secondValue = 0.0;
    int kind = context.bindings.options.option.Mechanism_Reaction;
    const char* p = ReadDoubleToken(crossSection, value.c_str());
    if (p)
        p = ReadDoubleToken(secondValue, p);
    if (p && SkipSeparators(p))
        ReadIntToken(kind, p);
    if (refuseUnlessFinite(context, lineNumber, "cross sections", keyPart, {crossSection, secondValue}))
        return;
    crossSectionFileOf(context).AddOrUpdate(nucleus, crossSection, secondValue, kind);
}

// A [Calculations] row: the fragment's mass number, symbol and charge states before the "=", then one
// value per result column separated by commas.
void readCalculationRow(DocumentFileContext& context, std::string_view line, int lineNumber)
{
    const std::size_t equals = line.find('=');
    const std::string keyPart(line.substr(0, equals));
    if (ParseLeadingLong(keyPart.c_str()) < 1)
        return;
    CalculatedFragmentStore& store = MadeOnFirstUse(context.bindings.calculation.fragmentStore);
    if (store.Top() + 1 >= CalculatedFragmentStore::kCapacity)
        return;
    DocumentBindings& b = context.bindings;
    Creglage nucleus(b.options.option, 1, 0, 1);
    nucleus.Parse(std::string_view(keyPart));
    auto entry = std::make_unique<Ccalc>(b.lineSetup, b.options.option.Mechanism_Reaction, nucleus);
    entry->SetValue(0, 0.0);
    const std::string value = equals == std::string_view::npos ? std::string() : std::string(line.substr(equals + 1));
    const char* p = value.c_str();
    for (int j = 0; j < entry->GetValueCount() && p; ++j) {
        const double v = ParseLeadingDouble(p);
        if (refuseUnlessFinite(context, lineNumber, "Calculations", keyPart, {v}))
            return;
        entry->SetValue(j, v);
        p = std::strchr(p, ',');
        if (p)
            ++p;
    }
    store.rateSum += entry->GetValue(0);
    store.fragments.push_back(std::move(entry));
}

template <bool kCustom>
int loadWedgeProfile(DocumentFileContext& context, BLOCK_Wedge& wedge, DocumentText* file)
{
    using Profile = std::conditional_t<kCustom, CustomShape, CurvedProfile>;
    const auto profile = [&wedge]() -> Profile* {
        if constexpr (kCustom)
            return wedge.GetCustomShape();
        else
            return wedge.GetCurvedProfile();
    };
    const auto setProfile = [&wedge](std::unique_ptr<Profile> p) {
        if constexpr (kCustom)
            wedge.SetCustomShape(std::move(p));
        else
            wedge.SetCurvedProfile(std::move(p));
    };
    const bool inside = kCustom ? wedge.IsCustomShapeOn() : wedge.IsCurvedProfileOn();
    const char* fileName = kCustom ? wedge.GetCustomShapeFileName() : wedge.GetCurvedProfileFileName();

    std::string caption = StringPrintf("Block: %s", wedge.GetName());
    if (!profile())
        setProfile(std::make_unique<Profile>());
    int result = kNoProfileFileName;
    if (inside) {
        std::FILE* stream = file ? file->OpenStreamAtPosition() : nullptr;
        result = stream ? profile()->LoadFromFile(nullptr, stream) : CurvedProfileBase::kEmptyFile;
        if (stream)
            std::fclose(stream);
    } else if (fileName) {
        std::string path = fileName;
        MakeFullPath(path, context.bindings.options.paths.userFolder + "degrader");
        result = profile()->LoadFromFile(ResolveStoredPath(path).c_str());
        if (result >= 0)
            profile()->SetThickness(wedge.ThicknessInUnit(kMicronTilted));
    }
    if (result >= 0)
        return result;

    if (result < -2)
        caption += StringPrintf("   Error = %d", result);
    std::string text = result == kNoProfileFileName
                           ? std::string("The Wedge profile\n\rdoesn't have a filename.\n\r")
                           : StringPrintf("Wedge file \"%s\"\n\ris not found or corrupted!\n\r",
                                          inside ? " = internal = " : fileName);
    text += "The code will use\n\rHomogeneous profile!";
    MessageBox(caption, text, MB_ICONINFORMATION);
    wedge.SetShapeKind(BLOCK_Wedge::kHomogeneous);
    setProfile(nullptr);
    return result;
}

// One block's sections; numberingStart: the block its section numbers count from (none: the line's own).
void readBlock(DocumentFileContext& context, DocumentText& file, DocumentSchema& schema, BLOCK& block,
               const BLOCK* numberingStart, int fileVersion, int fileKind)
{
    BuildBlockSchema(schema, block, numberingStart, false);
    if (block.GetKind() == blockkind::kWedge)
        loadProfilesWhenSwitchesAreRead(context, schema, static_cast<BLOCK_Wedge&>(block));
    ParseSections(context, file, schema, fileVersion, fileKind);
    FreeBlockSchema(schema);
    finishBlock(block, fileVersion, context.bindings.options.paths.programFolder);
}

// The n-th of count blocks is being read ("it remains ..." with n counted from 1).
void showBlockProgress(DocumentProgress* progress, int n, int count)
{
    if (!progress)
        return;
    progress->SetMessage(StringPrintf("it remains %d blocks", count - n));
    progress->SetPercent(100 * (n + 1) / (count + 1));
}

} // namespace

int SeekSection(DocumentText& file, const std::string& name) { return file.SeekSection(name); }

void ParseSections(DocumentFileContext& context, DocumentText& file, DocumentSchema& schema, int fileVersion,
                   int fileKind)
{
    // By position: a high-order count read in a General section adds the block's optics3 section.
    for (std::size_t i = 0; i < schema.sections.size(); ++i) {
        SchemaSection& section = schema.sections[i];
        const int mode = section.fileMode;
        if (mode == filemode::kCurvedProfile || mode == filemode::kCustomShape) {
            if (file.SeekSection(section.name) != seeksection::kFound || section.entries.empty())
                continue;
            BLOCK_Wedge** wedge = std::get_if<BLOCK_Wedge*>(&section.entries.front().target);
            if (!wedge || !*wedge)
                continue;
            if (mode == filemode::kCurvedProfile && (*wedge)->HasCurvedProfile() && (*wedge)->IsCurvedProfileOn())
                LoadWedgeCurvedProfile(context, **wedge, &file);
            if (mode == filemode::kCustomShape && (*wedge)->HasCustomShape() && (*wedge)->IsCustomShapeOn())
                LoadWedgeCustomShape(context, **wedge, &file);
            continue;
        }
        if (mode == filemode::kDocument && fileKind == filekind::kConfiguration)
            continue;
        if (mode != filemode::kDocument && mode != filemode::kBoth)
            break;
        if (file.SeekSection(section.name) != seeksection::kFound)
            continue;
        const bool calculations = static_cast<int>(i) == schema.calculationsIndex;
        const bool crossSections = static_cast<int>(i) == schema.crossSectionsIndex;
        // The end of the text ends the section; the sections after it are still sought, so that the last
        // block of a file keeps its high-order lines.
        std::string_view line;
        while (file.NextLine(line)) {
            if (line.starts_with('['))
                break;
            if (line.find('=') == std::string_view::npos)
                continue;
            if (calculations) {
                // A row of a long line is longer than a line the reader takes at a time: its pieces are
                // joined so that no value is lost.
                std::string row(line);
                std::string_view piece;
                while (!row.ends_with('\n') && file.NextLine(piece))
                    row += piece;
                readCalculationRow(context, row, file.LineNumber(file.Position() - 1));
            } else if (crossSections) {
                readCrossSectionRow(context, line, file.LineNumber(file.Position() - 1));
            } else {
                std::string refusal;
                const SchemaEntry* entry = ReadEntryLine(schema.sections[i], line, fileVersion, &refusal);
                if (entry && !refusal.empty())
                    context.refusedValues.push_back(
                        StringPrintf("line %d, [%s] \"%s\": %s.",
                                     file.LineNumber(file.Position() - 1), schema.sections[i].name.c_str(),
                                     entry->key.c_str(), refusal.c_str()));
            }
        }
    }
}

int LoadWedgeCurvedProfile(DocumentFileContext& context, BLOCK_Wedge& wedge, DocumentText* file)
{
    return loadWedgeProfile<false>(context, wedge, file);
}

int LoadWedgeCustomShape(DocumentFileContext& context, BLOCK_Wedge& wedge, DocumentText* file)
{
    return loadWedgeProfile<true>(context, wedge, file);
}

int ReadUserDiffCrossSections(DocumentFileContext& context, DocumentText& file, const DocumentSchema& schema)
{
    CSfile& crossSections = crossSectionFileOf(context);
    const int count = std::min<int>(schema.userDiffCount, static_cast<int>(kMaxUserDiffCount));
    int attached = 0;
    for (int k = 0; k < count; ++k) {
        if (file.SeekSection(StringPrintf("DiffCS%04d", k)) != seeksection::kFound)
            continue;
        // Five lines with "=": owner, file name, description, excitations, point count.
        std::array<std::string, 5> values;
        bool complete = true;
        for (std::string& value : values) {
            std::string_view line;
            if (!file.NextLine(line) || line.find('=') == std::string_view::npos) {
                complete = false;
                break;
            }
            value = valueAfterEquals(line);
        }
        if (!complete)
            continue;
        const long owner = ParseLeadingLong(values[0].c_str());
        if (owner < 0 || owner >= crossSections.Count())
            continue;
        DifCcross entry;
        entry.SetFileName(values[1].empty() ? nullptr : values[1].c_str());
        entry.SetDescription(values[2].empty() ? nullptr : values[2].c_str());
        double excitation1 = 0.0;
        double excitation2 = 0.0;
        if (const char* p = ReadDoubleToken(excitation1, values[3].c_str()))
            ReadDoubleToken(excitation2, p);
        entry.SetExcitations(excitation1, excitation2);
        const long points = std::min(ParseLeadingLong(values[4].c_str()), kMaxDifferentialPoints);
        if (points <= 1)
            continue;
        distribution2 table(0.0, 180.0, static_cast<int>(points - 1));
        for (int i = 0; i < points; ++i) {
            std::string_view line;
            if (!file.NextLine(line))
                break;
            const std::string text(line);
            double x = 0.0;
            double y = 0.0;
            if (const char* p = ReadDoubleToken(x, text.c_str()))
                ReadDoubleToken(y, p);
            if (x >= 0.0 && x <= 180.0 && y >= 0.0 && std::isfinite(y))
                table.SetPoint(i, x, y);
        }
        table.SyncRange();
        entry.SetOmegaDistribution(table);
        if (crossSections.SetDifferential(static_cast<int>(owner), &entry) == 1)
            ++attached;
    }
    return attached;
}

Result<int> ReadDocumentFile(DocumentFileContext& context, DocumentText& file, int fileKind, int fileVersion,
                             bool progress)
{
    const Result<DocumentOutline> outline = CheckDocumentText(file, fileKind, false);
    if (!outline)
        return Result<int>::failure(outline.error.code, outline.error.message);
    const std::string& letters = outline.value->blockLetters;

    DocumentBindings& b = context.bindings;
    Options& options = b.options;
    BeamLine& line = lineOf(context);
    const bool document = fileKind == filekind::kDocument;

    std::unique_ptr<DocumentProgress> window =
        context.makeProgress ? context.makeProgress(kReadingCaption, kProgressXOffset, kProgressYOffset) : nullptr;
    DocumentSchema schema;
    schema.calculationsIndex = -1;
    MadeOnFirstUse(b.calculation.fragmentStore).rateSum = 0.0;
    // "???" makes the open command report a file that names no configuration.
    if (options.option.Display_CheckCfgFiles)
        options.currentConfigurationName = "???";
    if (document)
        resetForDocument(context, schema);
    if (b.monteCarloGates)
        for (o_gate& gate : *b.monteCarloGates) {
            gate.ClearFlags();
            gate.Component().ClearBlockTexts();
        }
    line.Optics().beam.ResetCoordinateOptions();
    // A document carries the abrasion-fission regions: a session that has none yet (a worker's, made
    // without the start-up's) gets them, so that they are read, not dropped.
    if (document && !b.calculation.fissileRegion)
        b.calculation.fissileRegion = std::make_unique<AF_FissileRegion>(ReactionPartnersOf(b.nuclear));
    AF_FissileRegion* fissileRegion = b.calculation.fissileRegion.get();
    if (fissileRegion)
        fissileRegion->Load(&options.option);

    const int secondaryPoints = options.values.SecReactions_NPsecondary_reactions;
    BuildGlobalSchema(schema, globalschema::kAll, b);
    ParseSections(context, file, schema, fileVersion, fileKind);
    FreeSchema(schema);

    if (b.nuclear.mass)
        b.nuclear.mass->ApplyPendingCode();
    // The beam power is the rate times the ion's kinetic energy: its mass from the tables just chosen.
    if (Cproj* beam = b.lineSetup.projectile.get())
        beam->SetIonMass(beam->GetIonMass(b.nuclear, options.option));
    if (BLOCK_Cible* target = line.TargetBlock())
        (void)target->Material().MainIngredientIndex();
    if (fissileRegion)
        fissileRegion->CaptureBeamState(ReactionPartnersOf(b.nuclear));

    // The user blocks go, last first, and come again from the file's block letters.
    BLOCK* stripper = line.StripperAsBlock();
    while (stripper && line.tail() != stripper)
        delete line.tail();
    const int points = options.option.Display_ChargeState == 0 ? options.values.Distribution_NPsimple
                                                               : options.values.Distribution_NPcharge_states;
    if (points >= 1 && points != options.CurrentDistributionPoints) {
        if (context.recomputeBlocks)
            context.recomputeBlocks(points);
        else
            options.CurrentDistributionPoints = points;
    }
    const int newSecondaryPoints = options.values.SecReactions_NPsecondary_reactions;
    if (newSecondaryPoints != secondaryPoints && newSecondaryPoints >= 2 && context.remakeSecondaryReactions)
        context.remakeSecondaryReactions();
    for (char letter : letters)
        CreateBlock(line, BlockKindFromLetter(letter), nullptr, line.tail());

    const int count = static_cast<int>(letters.size());
    if (!(progress && count >= kProgressBlocks))
        window.reset();
    if (window) {
        window->Start();
        window->SetPercent(0);
    }
    int n = 0;
    forEachUserBlock(line, [&](BLOCK& block) {
        showBlockProgress(window.get(), ++n, count);
        readBlock(context, file, schema, block, nullptr, fileVersion, fileKind);
    });

    // The line has changed: the result columns follow it and the fragments calculated for the old line go.
    ClearCalculatedFragments(b.calculation);
    if (b.lineSetup.calcBlock)
        b.lineSetup.calcBlock->Recount(line);
    // The cumulative matrices follow the blocks read (the transport reads them), as the other readers of a
    // line leave it; until now only a window's refresh made them, so a run without one used unit matrices.
    RecalculateBeamLine(line);
    if (context.refreshViews)
        context.refreshViews();
    line.Optics().beam.NormalizeCoordinateOptions();
    if (options.option.Mechanism_CrossSection >= 6)
        options.option.Mechanism_CrossSection = 2;

    CSfile& crossSections = crossSectionFileOf(context);
    if (!crossSections.AttachedInside && !crossSections.FullPath(true).empty())
        (void)crossSections.Read(1);
    options.option.Mechanism_Scattering = 0;

    if (document) {
        FreeSchema(schema);
        schema.AddSection("Calculations", filemode::kDocument, {});
        schema.calculationsIndex = 0;
        schema.crossSectionsIndex = -1;
        ParseSections(context, file, schema, fileVersion, fileKind);
        FreeSchema(schema);
        schema.calculationsIndex = -1;
        if (schema.userDiffCount > 0)
            ReadUserDiffCrossSections(context, file, schema);
    }
    if (context.resolveGateComponents)
        context.resolveGateComponents();
    return Result<int>::success(1);
}

Result<int> AppendBlocksFromFile(DocumentFileContext& context, DocumentText& file, BLOCK* insertAfter,
                                 int fileVersion)
{
    const Result<DocumentOutline> outline = CheckDocumentText(file, filekind::kDocument, true);
    if (!outline)
        return Result<int>::failure(outline.error.code, outline.error.message);
    const std::string& letters = outline.value->blockLetters;
    if (letters.empty())
        return Result<int>::failure(-1, "\"" + file.name() + "\" names no blocks in [general] \"BlockStructure\".");

    // [general] alone: its texts replace the current document's.
    DocumentSchema schema;   // no [Calculations], no [cross sections]
    context.bindings.texts.BlockStructure.clear();
    BuildGlobalSchema(schema, globalschema::kGeneral, context.bindings);
    ParseSections(context, file, schema, fileVersion, filekind::kDocument);
    FreeSchema(schema);

    BeamLine& line = lineOf(context);
    BLOCK* current = insertAfter ? insertAfter : line.tail();
    std::vector<BLOCK*> appended;
    for (char letter : letters) {
        current = CreateBlock(line, BlockKindFromLetter(letter), nullptr, current);
        appended.push_back(current);
    }
    // Section numbers count from the first appended block: the file's D1_ goes to the first appended
    // dipole whatever its number in this line. Only the new blocks read: a disabled block of the line
    // that follows them keeps its settings.
    for (BLOCK* block : appended)
        readBlock(context, file, schema, *block, appended.front(), fileVersion, filekind::kDocument);

    if (context.bindings.lineSetup.calcBlock)
        context.bindings.lineSetup.calcBlock->Recount(line);
    // The appended blocks' matrices follow their lengths and fields, as after a whole document: until now a
    // drift appended kept a unit matrix (and a save wrote it) until something else recalculated the line.
    RecalculateBeamLine(line);
    if (context.refreshViews)
        context.refreshViews();
    return Result<int>::success(1);
}

Result<int> ReadSettingsSubset(DocumentFileContext& context, const std::string& path)
{
    Result<DocumentText> loaded = DocumentText::Load(ResolveStoredPath(path));
    if (!loaded)
        return Result<int>::failure(-1, loaded.error.message);
    DocumentText& file = *loaded.value;
    if (const Result<DocumentOutline> checked = CheckDocumentText(file, filekind::kDocument, false); !checked)
        return Result<int>::failure(checked.error.code, checked.error.message);
    AF_FissileRegion* fissileRegion = context.bindings.calculation.fissileRegion.get();
    if (fissileRegion)
        fissileRegion->Load(&context.bindings.options.option);
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kFissionSubset, context.bindings);
    ParseSections(context, file, schema, kNewestFileVersion, filekind::kDocument);
    FreeSchema(schema);
    if (fissileRegion)
        fissileRegion->CaptureBeamState(ReactionPartnersOf(context.bindings.nuclear));
    return Result<int>::success(1);
}

} // namespace zefo
