/*
 * Converts a file of the old generation into the current options and beam line. The text is
 * checked before any state changes; then a first pass reads the options, the blocks behind the
 * stripper are replaced by a fixed line, and a second pass fills those blocks and the remaining
 * settings. Each pass is a table of sections whose keys carry the function that stores their
 * value. Values that must wait until the line is complete are collected in PassValues. The order
 * matters: the second table holds pointers to the new blocks, so it can be built only after them.
 */
#include "settings/old_format_file.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/line_acceptance.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/NuclearData.h"
#include "numerics/BEAM.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "settings/DocumentSchema.h"
#include "settings/DocumentText.h"
#include "settings/document_check.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "settings/entry_codec.h"
#include "settings/global_schema.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

namespace {

namespace vk = valuekind;

// The fixed line of the old generation behind the stripper: dipole, wedge, dipole, Wien filter and seven
// detector materials.
constexpr const char* kOldLineLetters = "DWDNMMMMMMM";
// Must equal the number of M letters in kOldLineLetters, because oldLineOf steps through this many
// blocks behind the Wien filter.
constexpr int kDetectorMaterials = 7;
constexpr int kPointsForOldDocuments = 128;
// The material the target and stripper of an old document start from: silicon, thickness 0.
constexpr int kDefaultMaterialZ = 14;
// These openings are set before the second pass, so they stay in force for the slits the file does
// not mention.
constexpr double kTargetSlitHalfWidth_mm = 50.0;
constexpr double kOpticSlitHalfWidth_mm = 500.0;
constexpr int kLengthCoordinate = 4;
constexpr const char* kAcceptanceCaption = "Converting old format file";

// The blocks of the old line, in line order once it is built.
struct OldLine {
    // The pointers are borrowed from the beam line and go stale as soon as the line's blocks are
    // deleted or rebuilt.
    BLOCK_Cible* target = nullptr;
    BLOCK_Stripper* stripper = nullptr;
    BLOCK_D* dipole1 = nullptr;
    BLOCK_Wedge* wedge = nullptr;
    BLOCK_D* dipole2 = nullptr;
    BLOCK_Wien* wien = nullptr;
    std::array<BLOCK_Compound*, kDetectorMaterials> materials{};
};

// What one pass collects besides the values it stores at once.
struct PassValues {
    // -1 stands for a charge state the file does not give; values from 0 up are applied once the
    // second pass is over.
    int targetQ = -1;
    int wedgeQ = -1;
    // Stays 1 when the key is missing, which leaves the second dipole as it was built; 0 disables
    // it.
    int dipole2 = 1;
    double oldAcceptance_percent = 0.0;
    // Tells a file without the value from one that gives 0, so that the comparison at the end is
    // left out for the former.
    bool oldAcceptanceFound = false;
    bool objectFound = false;
};

// One key of an old section: the key text (found anywhere before the '=') and what its value does. The
// value handed on runs from the first non-blank behind the '=' to the line end or a ';'.
struct OldKey {
    // The match is a case-sensitive substring search, so the spelling and the blanks inside the
    // key count.
    std::string key;
    std::function<void(const std::string& value)> apply;
};

struct OldSection {
    // Also the text the section is sought by in the file.
    const char* name;
    // True for a section that is skipped when a configuration is read.
    bool documentsOnly;
    std::vector<OldKey> keys;
};

// A value through the codec of today's files, with the form of the entry.
OldKey viaEntry(std::string key, int kind, SchemaTarget target)
{
    SchemaEntry entry;
    entry.key = key;
    entry.kind = kind;
    entry.target = std::move(target);
    // The lambda holds its own copy of the entry, because the local one is gone by the time
    // parsePass applies the key.
    return {std::move(key), [entry](const std::string& value) { ApplyEntryValue(entry, value, kNewestFileVersion); }};
}

OldKey custom(std::string key, std::function<void(const std::string& value)> apply)
{
    return {std::move(key), std::move(apply)};
}

OldKey realInto(std::string key, std::function<void(double)> set)
{
    return custom(std::move(key), [set = std::move(set)](const std::string& v) { set(ParseLeadingDouble(v.c_str())); });
}

OldKey intInto(std::string key, int& target)
{
    // The target is captured by reference and has to outlive the table; PassValues does, being
    // declared outside the block of either pass.
    return custom(std::move(key), [&target](const std::string& v) { target = static_cast<int>(ParseLeadingLong(v.c_str())); });
}

// The text behind the next comma, or null when there is none.
const char* afterComma(const char* p)
{
    // Passing null through lets calls be chained: for "1,2" the first call gives "2", and a second
    // call on that gives null.
    if (!p)
        return nullptr;
    const char* comma = std::strchr(p, ',');
    return comma ? comma + 1 : nullptr;
}

// Today's entry of a global section: an old key with the same meaning takes its target. A key the schema
// leaves unbound (no beam offset, no projectile) stays without effect.
class TodaySchema {
public:
    // The schema is built and freed with this object. Copying is deleted because two copies would
    // both free the same schema.
    explicit TodaySchema(DocumentBindings& bindings) { BuildGlobalSchema(m_schema, globalschema::kAll, bindings); }
    ~TodaySchema() { FreeSchema(m_schema); }
    TodaySchema(const TodaySchema&) = delete;
    TodaySchema& operator=(const TodaySchema&) = delete;

    // The old key read in the form of today's entry (section, key).
    OldKey same(const char* section, const char* todayKey, const char* oldKey = nullptr)
    {
        SchemaSection* s = m_schema.Find(section);
        // An unbound key still gets an entry that does nothing, so its line matches here and is
        // not offered to the keys further down the table.
        SchemaEntry* e = s ? s->Find(todayKey) : nullptr;
        if (!e)
            return custom(oldKey ? oldKey : todayKey, [](const std::string&) {});
        return viaEntry(oldKey ? oldKey : todayKey, e->kind, e->target);
    }

private:
    DocumentSchema m_schema;
};

// "low,high[,w]": the X slit's edges; w above 0 opens the Y slit to -w..+w.
OldKey slitPair(std::string key, BLOCK* block)
{
    return custom(std::move(key), [block](const std::string& v) {
        const char* high = afterComma(v.c_str());
        const char* third = afterComma(high);
        if (!third)
            return;
        // With "-20,30,15" the X edges become -20 and 30 and the Y edges -15 and 15; each number
        // is parsed up to its comma. A third number of 0 or less sets X and leaves Y alone.
        block->Plane(0).Slit().SetEdges(ParseLeadingDouble(v.c_str()), ParseLeadingDouble(high), 0, 1);
        const double w = ParseLeadingDouble(third);
        if (w > 0.0)
            block->Plane(1).Slit().SetEdges(-w, w, 1, 1);
    });
}

// The value of an [object] line: the plane's lower jaw. The pass re-centres these slits afterwards.
OldKey objectSlit(std::string key, BLOCK* block, int plane, PassValues& pass)
{
    return custom(std::move(key), [block, plane, &pass](const std::string& v) {
        // Just the lower jaw moves; the upper one keeps what the defaults or the [slits] section
        // gave it. The flag below makes the caller centre the openings after the pass.
        block->Plane(plane).Slit().SetLowerEdge(ParseLeadingDouble(v.c_str()), 1);
        pass.objectFound = true;
    });
}

OldKey acceptance(std::string key, BLOCK* block, int plane)
{
    return realInto(std::move(key), [block, plane](double v) { block->Plane(plane).SetAngularAcceptance(v); });
}

// An element (output i, input j) of a dipole's own first-order matrix.
OldKey matrixElement(std::string key, BLOCK_D* dipole, int i, int j)
{
    return realInto(std::move(key), [dipole, i, j](double v) { dipole->OwnMatrix()(i, j) = v; });
}

// Ingredient (five entries of the same key, as the old tables held them), layer and defect of a material.
void addMaterialKeys(std::vector<OldKey>& keys, const std::string& contents, const std::string& thickness,
                     const char* defect, Compound* material)
{
    // One entry serves any number of lines with this key, since parsePass searches the table
    // afresh for each line.
    keys.push_back(viaEntry(contents, vk::kIngredient, material));
    keys.push_back(viaEntry(thickness, vk::kLayerThickness, material));
    if (defect)
        keys.push_back(viaEntry(defect, vk::kThicknessDefect, material));
}

std::vector<OldSection> firstPassSections(TodaySchema& today, PassValues& pass)
{
    // These are read before the line is built because the point counts and the charge-state switch
    // decide the distribution size. "Cross section" and "Cross Section" are two different keys
    // that differ only in case, so neither spelling may be tidied.
    return {{"options", false,
             {today.same("options", "NP simple"), today.same("options", "NP charge states"),
              today.same("sec_reactions", "NP sec.reactions"), today.same("options", "Charge states"),
              today.same("sec_reactions", "Secondary reactions"), today.same("mechanism", "Width Coef"),
              today.same("mechanism", "gZt Correction"), today.same("mechanism", "Cross section"),
              intInto("Target Q", pass.targetQ), intInto("Wedge  Q", pass.wedgeQ),
              today.same("mechanism", "Charge method"), today.same("mechanism", "EPAX Cross Section", "Cross Section"),
              today.same("mechanism", "Energy Loss"), today.same("mechanism", "StragglingCoef1"),
              today.same("mechanism", "StragglingCoef2"), today.same("mechanism", "Energy straggling"),
              today.same("mechanism", "EnergyStragMethod"), today.same("options", "Prim.beam scatter"),
              today.same("options", "Delta peak")}}};
}

std::vector<OldSection> secondPassSections(TodaySchema& today, PassValues& pass, const OldLine& l)
{
    // The order of this list, not the order in the file, decides which section is applied first.
    // For example, [slits] comes before [object], so a lower jaw given in both ends up with the
    // [object] value.
    std::vector<OldSection> s;
    s.push_back({"general", false,
                 {today.same("general", "Configuration"), today.same("general", "Optionsfile"),
                  today.same("general", "Title")}});
    s.push_back({"beam", true,
                 {today.same("settings", "A,Z,Q"), today.same("settings", "Energy"),
                  today.same("settings", "Intensity")}});

    // The old degrader is the stripper block of the current line, so its contents and thickness go
    // to the stripper's material.
    OldSection targetWedge{"target&wedge", true, {}};
    addMaterialKeys(targetWedge.keys, "Target contents", "Target thickness", nullptr, &l.target->Material());
    addMaterialKeys(targetWedge.keys, "Degrader contents", "Degrader thickness", nullptr, &l.stripper->Material());
    addMaterialKeys(targetWedge.keys, "Wedge contents", "Wedge thickness", "Defect of Wedge", &l.wedge->Material());
    // The lambda captures a copy of the pointer and so does not depend on l or on this function's
    // locals.
    BLOCK_Wedge* wedge = l.wedge;
    targetWedge.keys.push_back(realInto("Angle Instr.Wedge", [wedge](double v) { wedge->SetWedgeAngle(v); }));
    s.push_back(std::move(targetWedge));

    s.push_back({"settings", true,
                 {today.same("settings", "Settings on A,Z"),
                  viaEntry("Brho1", vk::kRigidity, static_cast<BLOCK_Optic*>(l.dipole1)),
                  viaEntry("Brho2", vk::kRigidity, static_cast<BLOCK_Optic*>(l.dipole2))}});

    OldSection mechanism{"mechanism", true, {}};
    for (const char* key : {"Reaction", "V calculation", "V_opt/Vbeam", "Velocity_exceed", "Binding Energy for Vf/Vp",
                            "Shift for Vf/Vp calc", "Prefragment_Rami", "Sigma0", "SigmaD", "SigmaM", "Method v-sigma",
                            "G_Surface", "Sigma corr 0", "Sigma corr 1", "Friedman mode", "Prefragment_Fri",
                            "Coulomb_Friedman", "K_Morr"})
        mechanism.keys.push_back(today.same("mechanism", key));
    s.push_back(std::move(mechanism));

    OldSection convolution{"convolution", true, {}};
    for (const char* key : {"Convolution mode", "SigmaConv", "CoefConv_0", "CoefConv_1", "CoefConv_2", "ShiftConv_0",
                            "ShiftConv_1", "ShiftConv_2"})
        convolution.keys.push_back(today.same("convolution", key));
    s.push_back(std::move(convolution));

    OldSection evaporation{"evaporation", true, {}};
    for (const char* key : {"NP evaporation", "EvapMethod", "StateDensityMode", "EvapUnstableNuclei"})
        evaporation.keys.push_back(today.same("evaporation", key));
    // The old [evaporation] section mixes keys that now belong to two sections, so each lookup
    // names the section where the entry lives now.
    evaporation.keys.push_back(today.same("excitation_energy", "GeomAA_Correction"));
    for (const char* key : {"Tunnelling", "R_Evaporation"})
        evaporation.keys.push_back(today.same("evaporation", key));
    for (const char* key : {"Friction", "Ev_A_SigmaCoef", "G_FrictionCoef1", "G_FrictionCoef2", "G_FactorCoef1",
                            "G_FactorCoef2", "DepthHole"})
        evaporation.keys.push_back(today.same("excitation_energy", key));
    evaporation.keys.push_back(today.same("evaporation", "Mode_Apf_manual"));
    s.push_back(std::move(evaporation));

    OldSection evapauto{"evapauto", true, {}};
    for (const char* key : {"tun_a0", "tun_a1", "tun_a2", "A_Bound", "A_Pairing"})
        evapauto.keys.push_back(today.same("evapauto", key));
    s.push_back(std::move(evapauto));

    // The old line had no slit blocks of its own: the intermediate slit belongs to the first
    // dipole, the first focus to the second dipole and the second focus to the Wien filter.
    s.push_back({"slits", false,
                 {slitPair("Slits before target", l.target), slitPair("Slits intermediate", l.dipole1),
                  slitPair("Slits first focus(wedge)", l.dipole2), slitPair("Slits second focus(wien)", l.wien)}});
    // The doubled blanks in "X Slits  first focus" and the leading ones in "  Slits second focus"
    // are part of the match, because the key part of a line is compared untrimmed.
    s.push_back({"object", false,
                 {objectSlit("X Slits before target", l.target, 0, pass),
                  objectSlit("Y Slits before target", l.target, 1, pass),
                  objectSlit("X Slits intermediate", l.dipole1, 0, pass),
                  objectSlit("Y Slits intermediate", l.dipole1, 1, pass),
                  objectSlit("X Slits  first focus", l.dipole2, 0, pass),
                  objectSlit("  Slits second focus", l.wien, 0, pass)}});
    s.push_back({"acceptances", false,
                 {realInto("Maximal momentum accept", [&pass](double v) {
                      // The value is kept for the comparison at the end and sets no slit or block.
                      pass.oldAcceptance_percent = v;
                      pass.oldAcceptanceFound = true;
                  }),
                  acceptance("Theta target acceptance", l.dipole1, 0), acceptance("Phi target acceptance", l.dipole1, 1),
                  acceptance("Theta wedge  acceptance", l.dipole2, 0), acceptance("Phi wedge  acceptance", l.dipole2, 1),
                  acceptance("Theta wien acceptance", l.wien, 0), acceptance("Phi wien acceptance", l.wien, 1)}});

    OldSection optics{"optics", false, {}};
    for (const char* key : {"BX", "BT", "BY", "BF", "BD"})
        optics.keys.push_back(today.same("OpticsBeam", key));
    // Held back until the pass is over, when a 0 disables the second dipole.
    optics.keys.push_back(intInto("Dipole2", pass.dipole2));
    // The old key "Angle" is stored through the current entry "ShiftX".
    optics.keys.push_back(today.same("OpticsBeam", "ShiftX", "Angle"));
    BLOCK_D* d1 = l.dipole1;
    BLOCK_D* d2 = l.dipole2;
    optics.keys.push_back(realInto("Ra1", [d1](double v) { d1->SetRadius(v); }));
    optics.keys.push_back(realInto("Ra2", [d2](double v) { d2->SetRadius(v); }));
    optics.keys.push_back(viaEntry("L target-wedge", vk::kBlockLength, static_cast<BLOCK*>(d1)));
    optics.keys.push_back(viaEntry("L wedge-detector#1", vk::kBlockLength, static_cast<BLOCK*>(d2)));
    // (x|x), (a|x), (a|a), (y|y), (b|y), (b|b), (x|d), (a|d), (x|a), (y|b)
    constexpr int kElements[10][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 2}, {3, 2}, {3, 3}, {0, 5}, {1, 5}, {0, 1}, {2, 3}};
    // Both name lists run parallel to kElements. With k = 6, "D1X" sets element (0, 5) of the
    // first dipole and "D2X" the same element of the second; a name moved without its index pair
    // would fill the wrong element.
    const char* const first[10] = {"M1X", "ThX", "M1T", "M1Y", "PhY", "M1P", "D1X", "D1T", "X1T", "Y1P"};
    const char* const second[10] = {"M2X", "T2X", "M2T", "M2Y", "P2Y", "M2P", "D2X", "D2T", "X2T", "Y2P"};
    for (int k = 0; k < 10; ++k)
        optics.keys.push_back(matrixElement(first[k], d1, kElements[k][0], kElements[k][1]));
    for (int k = 0; k < 10; ++k)
        optics.keys.push_back(matrixElement(second[k], d2, kElements[k][0], kElements[k][1]));
    s.push_back(std::move(optics));

    BLOCK_Wien* wien = l.wien;
    // The comparisons are case-sensitive and have no error case: a text that does not begin with
    // "Enable" switches the filter off, and a plane that does not begin with 'X' selects plane 1.
    s.push_back({"wien_filter", false,
                 {custom("Wien filter", [wien](const std::string& v) { wien->SetEnabled(v.starts_with("Enable")); }),
                  custom("Selection plane", [wien](const std::string& v) { wien->SetSelectionPlane(v.starts_with('X') ? 0 : 1); }),
                  realInto("E_F", [wien](double v) { wien->SetElectricField(v); }),
                  realInto("B_F", [wien](double v) { wien->SetMagneticField(v); }),
                  realInto("DiC", [wien](double v) { wien->SetDispersionCoefficient(v); })}});

    // "RF frequency" stood among the old plot keys but is now an entry of the settings section.
    s.push_back({"plot", true,
                 {today.same("plot", "Start target"), today.same("settings", "RF frequency"),
                  today.same("plot", "Plot threshold"), today.same("plot", "Shift of TOF for RF"),
                  today.same("plot", "Fraction of RF trigger")}});

    OldSection materials{"materials", true, {}};
    // The key numbers start at 1 and have two digits: m = 0 gives "#01 material Cont." and "#01
    // thickness", m = 6 gives "#07 thickness".
    for (int m = 0; m < kDetectorMaterials; ++m)
        addMaterialKeys(materials.keys, StringPrintf("#%02d material Cont.", m + 1), StringPrintf("#%02d thickness", m + 1),
                        nullptr, &l.materials[static_cast<std::size_t>(m)]->Material());
    for (int m = 0; m < kDetectorMaterials; ++m)
        materials.keys.push_back(viaEntry(StringPrintf("#%02d defect", m + 1), vk::kThicknessDefect,
                                          &l.materials[static_cast<std::size_t>(m)]->Material()));
    s.push_back(std::move(materials));

    // Read line by line (readCrossSectionLine): no keys.
    s.push_back({"cross sections", true, {}});
    return s;
}

// The value part of a key line: from the first non-blank behind the '=' to the line end or a ';'. Empty
// when the line holds no '=' or the value is blank.
std::string valueOfLine(std::string_view line, std::size_t equals)
{
    // The position must be that of a real '='; npos + 1 would wrap to 0 and take the whole line as
    // the value. Both callers skip lines without one.
    std::string_view v = line.substr(equals + 1);
    v = v.substr(0, v.find_first_of("\n\r"));
    const std::size_t start = v.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    v = v.substr(start);
    // Blanks before the ';' are kept: " 140 ; x" gives "140 " with its trailing blank, which
    // matters for keys that store text.
    v = v.substr(0, v.find(';'));
    if (v.find_first_not_of(" \t") == std::string_view::npos)
        return {};
    return std::string(v);
}

// Takes a line made of a running number, the nucleus from the fourth character on, and the value
// behind the '='. Lines whose number is below 1 or whose key part has no fourth character are
// skipped, which also keeps the substr(3) below from being empty.
void readCrossSectionLine(DocumentFileContext& context, std::string_view line, std::size_t equals)
{
    const std::string keyPart(line.substr(0, equals));
    if (ParseLeadingLong(keyPart.c_str()) < 1 || keyPart.size() <= 3)
        return;
    Celement nucleus;
    nucleus.Parse(std::string_view(keyPart).substr(3));
    // Nothing is cut off at a ';' here, as the conversion below stops at the end of the leading
    // number anyway.
    const std::string value(line.substr(equals + 1));
    // The file object is made on the first usable line, so a section without one does not create
    // it. An existing object is added to, not replaced.
    CSfile* file = context.bindings.nuclear.crossSectionFile.get();
    if (!file) {
        context.bindings.nuclear.crossSectionFile = std::make_unique<CSfile>();
        file = context.bindings.nuclear.crossSectionFile.get();
    }
    // The entry is stored under the reaction in force now. [mechanism] stands before [cross
    // sections] in the table, so its values have been read by this point.
    file->AddOrUpdate(nucleus, ParseLeadingDouble(value.c_str()), 0.0, context.bindings.options.option.Mechanism_Reaction);
}

// Reads the sections of one pass. Every section is sought from the start of the text, so that sections in
// any order are read.
void parsePass(DocumentFileContext& context, DocumentText& file, std::vector<OldSection>& sections, int mode)
{
    for (OldSection& section : sections) {
        if (section.documentsOnly && mode == oldformat::kConfiguration)
            continue;
        // A section missing from the file is passed over, and its settings keep what they held
        // before the pass.
        if (file.SeekSection(section.name) != seeksection::kFound)
            continue;
        const bool crossSections = std::string_view(section.name) == "cross sections";
        std::string_view line;
        while (file.NextLine(line)) {
            // The header that ends this section is consumed here, which does no harm because the
            // next section is sought anew.
            if (line.starts_with('['))
                break;
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                continue;
            if (crossSections) {
                readCrossSectionLine(context, line, equals);
                continue;
            }
            const std::string value = valueOfLine(line, equals);
            // A blank value leaves the setting untouched instead of storing 0 or an empty text.
            if (value.empty())
                continue;
            const std::string_view keyPart = line.substr(0, equals);
            for (OldKey& key : section.keys) {
                // The first key in table order found within the key part takes the line. Where one
                // key is contained in another, their order in the table therefore decides which of
                // them is applied.
                if (keyPart.find(key.key) != std::string_view::npos) {
                    key.apply(value);
                    break;
                }
            }
        }
    }
}

// Today's blocks of the old line, once it is built behind the stripper.
OldLine oldLineOf(BeamLine& line)
{
    // Call this only on a freshly built line. The casts are unchecked and hold because the blocks
    // behind the stripper were created from kOldLineLetters in the same order: dipole, wedge,
    // dipole, Wien filter, then the materials.
    OldLine l;
    l.target = line.TargetBlock();
    l.stripper = line.StripperBlock();
    BLOCK* b = line.StripperAsBlock()->GetNext();
    l.dipole1 = static_cast<BLOCK_D*>(b);
    b = b->GetNext();
    l.wedge = static_cast<BLOCK_Wedge*>(b);
    b = b->GetNext();
    l.dipole2 = static_cast<BLOCK_D*>(b);
    b = b->GetNext();
    l.wien = static_cast<BLOCK_Wien*>(b);
    for (BLOCK_Compound*& material : l.materials) {
        b = b->GetNext();
        material = static_cast<BLOCK_Compound*>(b);
    }
    return l;
}

// Jaws at -halfWidth..+halfWidth, each still set on its own (the old files move them separately).
void setSlitHalfWidth(BLOCK* block, int plane, double halfWidth_mm)
{
    block->Plane(plane).Slit().SetSymmetric(0, 1);
    block->Plane(plane).Slit().SetEdges(-halfWidth_mm, halfWidth_mm, 0, 1);
}

// The old [object] values moved the jaws; the converted line keeps their openings centred on the axis.
void centreObjectSlits(const OldLine& l)
{
    for (BLOCK* block : {static_cast<BLOCK*>(l.target), static_cast<BLOCK*>(l.dipole1),
                         static_cast<BLOCK*>(l.dipole2), static_cast<BLOCK*>(l.wien)}) {
        s_slit_one& x = block->Plane(0).Slit();
        x.SetSymmetricWidth(x.GetHalfWidth(), 1);
    }
    // [object] has one key for the second focus and none for its Y plane, so the Y opening takes
    // over the half width of X.
    l.wien->Plane(1).Slit().SetSymmetricWidth(l.wien->Plane(0).Slit().GetHalfWidth(), 1);
}

// The distribution size in use follows the charge-state switch.
void applyPointCount(DocumentFileContext& context)
{
    Options& options = context.bindings.options;
    // With the charge-state switch at 0 the simple count applies, otherwise the one for charge
    // states.
    const int points = options.option.Display_ChargeState == 0 ? options.values.Distribution_NPsimple
                                                               : options.values.Distribution_NPcharge_states;
    // A count of 0 passes the text check but is ignored here, so the current size stays.
    if (points < 1 || points == options.CurrentDistributionPoints)
        return;
    // With a callback, the new count is handed to it together with the work of resizing; without
    // one, only the number is stored.
    if (context.recomputeBlocks)
        context.recomputeBlocks(points);
    else
        options.CurrentDistributionPoints = points;
}

// The section headers of the old files (both passes).
constexpr std::array<const char*, 14> kOldSections = {
    "options", "general", "beam", "target&wedge", "settings", "mechanism", "convolution",
    "evaporation", "evapauto", "slits", "object", "acceptances", "optics", "wien_filter",
};

} // namespace

// Judges the text alone and changes no settings, so a refused file leaves the current document as
// it was. It looks for a NUL byte, then for at least one known section, then at the point counts
// in [options].
Result<int> CheckOldFormatText(const DocumentText& file)
{
    const std::string& name = file.name();
    const std::size_t nul = file.bytes().find('\0');
    if (nul != std::string::npos) {
        int lineNumber = 1;
        for (int i = 0; i < file.LineCount(); ++i)
            if (file.Line(i).find('\0') != std::string_view::npos) {
                lineNumber = file.LineNumber(i);
                break;
            }
        return Result<int>::failure(kUnreadableDocument,
                                    StringPrintf("\"%s\" is not a text file (a NUL byte in line %d).", name.c_str(), lineNumber));
    }
    bool anySection = false;
    for (const char* section : kOldSections)
        anySection = anySection || file.SectionStart(section) >= 0;
    // These three are tested by hand because kOldSections does not list them.
    anySection = anySection || file.SectionStart("plot") >= 0 || file.SectionStart("materials") >= 0 ||
                 file.SectionStart("cross sections") >= 0;
    if (!anySection)
        return Result<int>::failure(kUnreadableDocument,
                                    StringPrintf("\"%s\" holds none of the sections of an old ZEFO++ file "
                                                 "([options], [general], [optics], ...).", name.c_str()));
    // The point counts decide the size of every distribution: an absurd one would exhaust the memory.
    const int start = file.SectionStart("options");
    if (start >= 0) {
        for (int i = start; i < file.LineCount(); ++i) {
            const std::string_view line = file.Line(i);
            if (line.starts_with('['))
                break;
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                continue;
            const std::string_view keyPart = line.substr(0, equals);
            // The same three key texts as in firstPassSections; a point count added there needs
            // its limit here as well.
            if (keyPart.find("NP simple") == std::string_view::npos &&
                keyPart.find("NP charge states") == std::string_view::npos &&
                keyPart.find("NP sec.reactions") == std::string_view::npos)
                continue;
            const std::string value = valueOfLine(line, equals);
            const long points = ParseLeadingLong(value.c_str());
            // Both ends of the range are accepted. A blank value is let through because parsePass
            // does not apply it either.
            if (!value.empty() && (points < 0 || points > kMaxDistributionPoints))
                return Result<int>::failure(
                    kUnreadableDocument,
                    StringPrintf("\"%s\", line %d: the point count %ld is outside 0 to %ld.", name.c_str(),
                                 file.LineNumber(i), points, kMaxDistributionPoints));
        }
    }
    return Result<int>::success(1);
}

Result<int> ReadOldFormatFile(DocumentFileContext& context, DocumentText& file, int mode, int majorVersion)
{
    (void)majorVersion;   // versions 4 and 5 share the format
    // This has to stay ahead of everything else: from here on options are reset and blocks
    // deleted, and nothing restores them on a failure.
    if (Result<int> checked = CheckOldFormatText(file); !checked)
        return checked;

    DocumentBindings& b = context.bindings;
    Options& options = b.options;
    BeamLine& line = CurrentBeamLine(b.lineSetup);
    const bool document = mode == oldformat::kDocument;

    // Remembered before the first pass can overwrite it, so that the secondary reactions are
    // remade only when the count really changes.
    const int secondaryPoints = options.values.SecReactions_NPsecondary_reactions;
    // A document starts from fixed values, so keys its file lacks do not inherit those of the
    // document open before. A configuration keeps the settings in force.
    if (document) {
        const Compound defaultMaterial(options.layerDefaults, kDefaultMaterialZ, 0.0, 0);
        options.option.Mechanism_Reaction = 0;
        if (BLOCK_Cible* target = line.TargetBlock())
            target->Material() = defaultMaterial;
        if (BLOCK_Stripper* stripper = line.StripperBlock())
            stripper->Material() = defaultMaterial;
        options.values.Distribution_NPsimple = kPointsForOldDocuments;
        options.values.Distribution_NPcharge_states = kPointsForOldDocuments;
        options.values.Velocity_BindingEnergyVV0 = 8.0;
        options.values.Mechanism_G_LeonD = 1.0;
        options.values.Mechanism_G_LeonA = 1.0;
        options.values.Velocity_ShiftVV0 = 0.0;
        options.values.SecReactions_SecondaryReactions = 0;
        options.option.Mechanism_Scattering = 1;
        options.option.deltaPeak = 0;
        if (options.option.Display_CheckOptFiles)
            options.currentOptionFileName = "???";
    }

    // Shared by both passes: the first fills in the charge states, the second the rest.
    PassValues pass;
    {
        TodaySchema today(b);
        std::vector<OldSection> sections = firstPassSections(today, pass);
        parsePass(context, file, sections, mode);
    }

    // The old fixed line replaces whatever follows the stripper.
    BLOCK* stripper = line.StripperAsBlock();
    // Deletes from the end back to the stripper. The loop relies on a deleted block taking itself
    // out of the line, since otherwise tail() would not move.
    while (stripper && line.tail() != stripper)
        delete line.tail();
    // Done after the old blocks are gone and before the new ones exist, so that the new blocks are
    // created with the right count already in force.
    applyPointCount(context);
    const int newSecondaryPoints = options.values.SecReactions_NPsecondary_reactions;
    // Counts below 2 do not trigger a remake, and the callback may be unset.
    if (newSecondaryPoints != secondaryPoints && newSecondaryPoints >= 2 && context.remakeSecondaryReactions)
        context.remakeSecondaryReactions();
    // Each block goes behind the current tail, so the line ends up in the order of the letters,
    // which oldLineOf depends on.
    for (const char* letter = kOldLineLetters; *letter; ++letter)
        CreateBlock(line, BlockKindFromLetter(*letter), nullptr, line.tail());
    if (context.refreshViews)
        context.refreshViews();

    const OldLine l = oldLineOf(line);
    // Shape, angle mode and plane are fixed before the second pass, which can then store the wedge
    // angle from the file.
    l.wedge->SetShapeKind(BLOCK_Wedge::kWedgeShape);
    l.wedge->SetAngleMode(BLOCK_Wedge::kUserDefined);
    l.wedge->SetPlane(0);
    l.wedge->SetName("Wedge", true);
    l.wien->SetName("Wien", true);
    for (int plane = 0; plane < 2; ++plane) {
        s_slit_one& slit = l.target->Plane(plane).Slit();
        slit.SetUsed(true);
        slit.SetShown(false);
        // The wide openings have to come before the pass, because the [slits] and [object] values
        // are written over them.
        setSlitHalfWidth(l.target, plane, kTargetSlitHalfWidth_mm);
        for (BLOCK* optic : {static_cast<BLOCK*>(l.dipole1), static_cast<BLOCK*>(l.dipole2), static_cast<BLOCK*>(l.wien)})
            setSlitHalfWidth(optic, plane, kOpticSlitHalfWidth_mm);
    }
    line.Optics().beam(kLengthCoordinate, 0) = 0.0;
    if (b.beamOffset)
        b.beamOffset->SetZero();
    line.Optics().changed = true;

    {
        // The first schema was freed with its block, so the bindings are laid out again for this
        // pass.
        TodaySchema today(b);
        std::vector<OldSection> sections = secondPassSections(today, pass, l);
        parsePass(context, file, sections, mode);
    }
    // A file without [object] values keeps the edges of its [slits] section, even when they are
    // not symmetric.
    if (pass.objectFound)
        centreObjectSlits(l);
    // The dipoles' fields follow their rigidities and radii, which the old sections give apart.
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        b->UpdateAfterRead();

    // The charge states wait until the blocks are updated. "Target Q" goes to the first dipole,
    // "Wedge  Q" to both the second dipole and the Wien filter.
    if (pass.targetQ >= 0)
        l.dipole1->SetChargeState(pass.targetQ);
    if (pass.wedgeQ >= 0) {
        l.dipole2->SetChargeState(pass.wedgeQ);
        l.wien->SetChargeState(pass.wedgeQ);
    }
    if (pass.dipole2 == 0)
        l.dipole2->SetEnabled(false);
    // Larger choices are held at 2, so a stored 3 becomes 2.
    if (options.option.Mechanism_CrossSection > 2)
        options.option.Mechanism_CrossSection = 2;
    if (BLOCK_Cible* target = line.TargetBlock())
        (void)target->Material().MainIngredientIndex();

    if (context.refreshViews)
        context.refreshViews();
    // The acceptance below is taken from the recalculated line, so this call has to come first.
    RecalculateBeamLine(line);
    const double acceptance_percent = MomentumAcceptance(line);
    // The old value is doubled before the comparison: 2.5 in the file counts as 5.0, so a new
    // acceptance of 6.0 brings up the message and one of 4.0 does not.
    const double oldFull_percent = 2.0 * pass.oldAcceptance_percent;
    // A file without the old value has nothing to compare with.
    if (pass.oldAcceptanceFound && oldFull_percent < acceptance_percent)
        MessageBox(kAcceptanceCaption,
                   StringPrintf("The new momentum acceptance\n\ris equal to %.2f%% instead\n\rof %.2f%% (old value).\n\r"
                                "Please check momentum slits!",
                                acceptance_percent, oldFull_percent),
                   MB_ICONINFORMATION);
    return Result<int>::success(1);
}

} // namespace zefo
