/*
 * Tests the document schema that BuildGlobalSchema fills: which sections it lays out, what each
 * key is bound to, and how values travel between a session and text. A test makes a session, wraps
 * it in DocumentBindings and builds a schema over them, so reading a line through the schema
 * changes the session and formatting an entry reads it back. The bindings refer to session
 * objects, so those objects have to be in place before the bindings are made and outlive the
 * schema's use. Some tests handle single lines with ReadEntryLine and FormatEntryLine, others
 * whole documents with the schema text helpers.
 */
#include "beamline/line_in_force.h"
#include "settings/global_schema.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/Calibration.h"
#include "montecarlo/o_gate.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/s_mass.h"
#include "numerics/BEAM.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "session/Session.h"
#include "settings/DocumentBindings.h"
#include "settings/DocumentSchema.h"
#include "settings/document_bindings.h"
#include "settings/entry_codec.h"
#include "settings/schema_text.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace zefo;

namespace {

// A fresh session with the bindings the program uses for its documents (BindingsOf) and the
// abrasion-fission regions the start-up makes: whatever the program leaves unbound stays unbound here.
class BoundSession {
public:
    // The nested call fixes the order: prepared() completes the session first, and BindingsOf then
    // receives that same session together with the text storage.
    BoundSession() : m_bindings(BindingsOf(prepared(m_state.state()), m_texts)) {}
    Session& state() { return m_state.state(); }
    DocumentBindings& bindings() { return m_bindings; }

private:
    // Static because it runs while m_bindings is still being constructed; it touches only the
    // session passed in and returns the same reference, so the call can sit inside the
    // initializer.
    static Session& prepared(Session& s)
    {
        s.nuclear.massNumberMasses = true;
        s.calculation.fissileRegion = std::make_unique<AF_FissileRegion>(ReactionPartnersOf(s.nuclear));
        return s;
    }
    // Members are initialized in declaration order, whatever the initializer list says. m_bindings
    // is built from m_state and m_texts, so it must stay last; destruction then runs in reverse
    // and the bindings go first.
    ScopedSession m_state;
    DocumentTexts m_texts;
    DocumentBindings m_bindings;
};

// Keeps the schema's order and any repeated name, so comparing the result with a list checks order
// and count as well as presence.
std::vector<std::string> SectionNames(const DocumentSchema& schema)
{
    std::vector<std::string> names;
    for (const SchemaSection& s : schema.sections)
        names.push_back(s.name);
    return names;
}

} // namespace

// Builds the same schema object three times with different kinds. The exact name lists after the
// second and third build also show that a build replaces the earlier sections instead of adding to
// them.
TEST(BuildGlobalSchema, LaysOutTheSectionsOfEachBuildKind)
{
    BoundSession bound;
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kAll, bound.bindings());
    const std::vector<std::string> all = {
        "general", "settings", "OpticsBeam", "options", "target", "mechanism", "fission", "charge_suppression",
        "convolution", "evaporation", "fission_barrier", "excitation_energy", "evapauto", "plot", "cs_file",
        "sec_reactions", "abrasion_fission", "gamma_detection", "sec_target", "cross sections", "previous",
        "MC_options", "Levmar_fit"};
    EXPECT_EQ(SectionNames(schema), all);
    // Counted from zero: "general" is 0, "sec_target" is 18 and "cross sections" is 19. Inserting
    // a section ahead of it shifts this index and the subscript below.
    EXPECT_EQ(schema.crossSectionsIndex, 19);
    // The section is present by name but has no key entries of its own.
    EXPECT_EQ(schema.sections[19].EntryCount(), 0);
    for (const SchemaSection& s : schema.sections)
        EXPECT_EQ(s.fileMode, s.name == "general" || s.name == "OpticsBeam" ? filemode::kBoth : filemode::kDocument)
            << s.name;

    BuildGlobalSchema(schema, globalschema::kGeneral, bound.bindings());
    EXPECT_EQ(SectionNames(schema), std::vector<std::string>{"general"});
    // -1 marks a layout without the "cross sections" section.
    EXPECT_EQ(schema.crossSectionsIndex, -1);

    BuildGlobalSchema(schema, globalschema::kFissionSubset, bound.bindings());
    EXPECT_EQ(SectionNames(schema), (std::vector<std::string>{"fission", "evaporation", "fission_barrier",
                                                              "excitation_energy", "evapauto", "abrasion_fission"}));
    FreeSchema(schema);
    EXPECT_TRUE(schema.sections.empty());
}

TEST(BuildGlobalSchema, BindsEveryKeyToATargetOfItsKind)
{
    test::InstalledSession installed;   // with the mass holder, whose choice three keys bind to
    Session& s = installed.state();
    s.calculation.fissileRegion = std::make_unique<AF_FissileRegion>(ReactionPartnersOf(s.nuclear));
    DocumentTexts sessionTexts;
    DocumentBindings bindings = BindingsOf(s, sessionTexts);
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kAll, bindings);
    int entries = 0;
    for (const SchemaSection& section : schema.sections)
        for (const SchemaEntry& entry : section.entries) {
            ++entries;
            EXPECT_TRUE(TargetFitsKind(entry.kind, entry.target)) << section.name << "/" << entry.key;
        }
    // The total covers all sections of the full build. Adding or removing a key changes it, and
    // the same number is used again in ReadsBackEveryValueItWrote.
    EXPECT_EQ(entries, 349);

    // Without the objects that no context holds yet, their keys stay unbound and write nothing.
    DocumentTexts texts;
    // Only these six objects are supplied. ShiftX and G1_gate then have nothing to write from,
    // while BX and OptBeam_D in the same build still produce lines, so a missing object silences
    // its own keys and not the whole section.
    DocumentBindings bare{s.options, s.lineSetup, s.nuclear, s.calculation, s.windows, texts};
    BuildGlobalSchema(schema, globalschema::kAll, bare);
    std::string line;
    EXPECT_EQ(FormatEntryLine(*schema.Find("OpticsBeam")->Find("ShiftX"), line), entryline::kNoWrittenForm);
    EXPECT_EQ(FormatEntryLine(*schema.Find("MC_options")->Find("G1_gate"), line), entryline::kNoWrittenForm);
    EXPECT_EQ(FormatEntryLine(*schema.Find("OpticsBeam")->Find("BX"), line), entryline::kLine);
    EXPECT_EQ(FormatEntryLine(*schema.Find("OpticsBeam")->Find("OptBeam_D"), line), entryline::kLine);
}

TEST(BuildGlobalSchema, ReadsBackEveryValueItWrote)
{
    // A state with a value other than the start-up one in every key, written; the same text read into a
    // fresh state and written again is the same text, and every line differs from the fresh state's.
    std::string written;
    std::string fresh;
    {
        // The inner scope ends the source session before the target is made; only the two strings
        // survive, so the values can reach the target through the text alone.
        BoundSession source;
        DocumentSchema schema;
        BuildGlobalSchema(schema, globalschema::kAll, source.bindings());
        // Has to be taken before ChangeEveryValue, since it is the start-up text that the changed
        // lines are compared with.
        fresh = test::WriteSchemaText(schema);
        test::ChangeEveryValue(schema);
        written = test::WriteSchemaText(schema);
    }
    BoundSession target;
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kAll, target.bindings());
    test::ReadSchemaText(schema, written);
    EXPECT_EQ(test::WriteSchemaText(schema), written);

    const auto before = test::EntryLines(fresh);
    const auto after = test::EntryLines(written);
    // Every key but the unused ingredients (three of each material) and the mass-table choice, which this
    // state has no holder for.
    EXPECT_EQ(after.size(), 349u - 6u - 3u);
    for (const auto& [key, line] : after) {
        const auto old = before.find(key);
        // A key with no line in the start-up text has nothing to compare with and is passed over.
        if (old != before.end()) {
            EXPECT_NE(old->second, line) << key << ": the test left its start-up value";
        }
    }
}

TEST(BuildGlobalSchema, WritesOnlyTheIngredientsInUse)
{
    BoundSession bound;
    Compound& target = CurrentBeamLine(bound.state().lineSetup).TargetBlock()->Material();
    // Ingredient 0 is already in use at start-up, so after this call two ingredients are in use
    // and two lines are expected.
    target.SetIngredientUsed(1, true, false);
    target.SetIngredientZ(1, 6, false);
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kAll, bound.bindings());
    SchemaSection* section = schema.Find("target");
    std::vector<std::string> values;
    for (const SchemaEntry& entry : section->entries) {
        std::string line;
        // The ingredient entries share one key, so Find could not tell them apart and the loop
        // visits them all. An unused ingredient does not format as kLine and is dropped here; for
        // the others the two characters kept are the ingredient number and its comma, as in "1,".
        if (entry.key == "Target contents" && FormatEntryLine(entry, line) == entryline::kLine)
            values.push_back(line.substr(kValueColumn, 2));
    }
    EXPECT_EQ(values, (std::vector<std::string>{"0,", "1,"}));

    // Reading them switches ingredients 0 and 1 on and leaves the others as they were.
    BoundSession other;
    Compound& read = CurrentBeamLine(other.state().lineSetup).TargetBlock()->Material();
    // Ingredient 3 is in use only in the reading session and has no line in the text, so it shows
    // whether a missing line leaves an ingredient alone.
    read.SetIngredientUsed(3, true, false);
    read.SetIngredientZ(3, 79, false);
    DocumentSchema second;
    BuildGlobalSchema(second, globalschema::kAll, other.bindings());
    test::ReadSchemaText(second, test::WriteSchemaText(schema));
    EXPECT_TRUE(read.IngredientUsed(1));
    EXPECT_EQ(read.GetElementZ(1), 6);
    EXPECT_TRUE(read.IngredientUsed(3));
    EXPECT_EQ(read.GetElementZ(3), 79);
}

TEST(BuildGlobalSchema, SettingsSubsetReadsOnlyItsSections)
{
    std::string document;
    {
        BoundSession source;
        DocumentSchema schema;
        BuildGlobalSchema(schema, globalschema::kAll, source.bindings());
        test::ChangeEveryValue(schema);
        document = test::WriteSchemaText(schema);
    }
    BoundSession target;
    // A copy, not a reference: reading changes this same object, and a reference would compare the
    // new values with themselves.
    const s_option before = target.state().options.option;
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kFissionSubset, target.bindings());
    // The text holds the sections of the full build, but the schema knows only the six of the
    // fission subset; lines of the other sections must pass without effect.
    test::ReadSchemaText(schema, document);
    const s_option& after = target.state().options.option;
    EXPECT_NE(after.Fission_N0, before.Fission_N0);                       // [fission]
    EXPECT_NE(after.AbrasionFission_HML, before.AbrasionFission_HML);     // [abrasion_fission]
    EXPECT_EQ(after.Mechanism_Reaction, before.Mechanism_Reaction);       // [mechanism]
    EXPECT_EQ(after.Display_ChargeState, before.Display_ChargeState);     // [options]
    EXPECT_EQ(after.MC_options_charge, before.MC_options_charge);         // [MC_options]
}

TEST(BuildGlobalSchema, BeamNucleusSetsTheSecondSecondaryTargetRange)
{
    BoundSession bound;
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kAll, bound.bindings());
    // The line carries leading blanks and a trailing remark after the semicolon, and neither may
    // end up in the key or the value.
    ReadEntryLine(*schema.Find("settings"), "           A,Z,Q = 238U92+  ; Mass ElementName Charge+ Beam\n", 1001071);
    const Cproj& beam = *bound.state().lineSetup.projectile;
    EXPECT_EQ(beam.GetZ(), 92);
    EXPECT_EQ(beam.GetA(), 238);
    // The daughter region becomes 1H .. the beam, corners as written.
    const s_nuclide_region& region = bound.state().options.secondaryTarget.regions[s_ST_option::kDaughterRegion];
    // The order is z0, z1, n0, n1. 1H gives Z 1 and N 0; 238U gives Z 92 and N 238 - 92 = 146.
    EXPECT_EQ(region, (s_nuclide_region{1, 92, 0, 146}));
    EXPECT_TRUE(region.Contains(1, 0));
    EXPECT_TRUE(region.Contains(92, 146));
}

// A region is kept as its four corner values: a daughter region 1H .. 1H (1, 0, 0, 0) and a parent region
// with its corners the wrong way round read back as written, in the key order of the section.
TEST(BuildGlobalSchema, SecondaryTargetRegionsReadBackAsWritten)
{
    BoundSession bound;
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kAll, bound.bindings());
    SchemaSection& section = *schema.Find("sec_target");
    const std::pair<const char*, const char*> written[] = {{"Pr_z0", "50"}, {"Pr_z1", "20"}, {"Pr_n0", "70"},
                                                           {"Pr_n1", "30"}, {"Dr_z0", "1"},  {"Dr_z1", "0"},
                                                           {"Dr_n0", "0"},  {"Dr_n1", "0"}};
    for (const auto& [key, value] : written)
        ReadEntryLine(section, std::string(key) + " = " + value + "\n", 1001071);
    const s_ST_option& st = bound.state().options.secondaryTarget;
    // Z runs from 50 down to 20 and N from 70 down to 30; sorting the corners on reading would
    // break this comparison.
    EXPECT_EQ(st.regions[s_ST_option::kParentRegion], (s_nuclide_region{50, 20, 70, 30}));
    EXPECT_EQ(st.regions[s_ST_option::kDaughterRegion], (s_nuclide_region{1, 0, 0, 0}));
    EXPECT_TRUE(st.regions[s_ST_option::kDaughterRegion].Contains(1, 0));   // 1H is not clamped away

    std::vector<std::string> keys;
    // rfind with position 0 can match only at the start of the key, which makes it a prefix test.
    for (const auto& entry : section.entries)
        if (entry.key.rfind("Pr_", 0) == 0 || entry.key.rfind("Dr_", 0) == 0)
            keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Pr_z0", "Pr_z1", "Pr_n0", "Pr_n1", "Dr_z0", "Dr_z1", "Dr_n0", "Dr_n1"}));
    for (const auto& [key, value] : written) {
        SCOPED_TRACE(key);
        std::string line;
        // An assertion that stops the test, because the substr below throws if the line is shorter
        // than kValueColumn.
        ASSERT_EQ(FormatEntryLine(*section.Find(key), line), entryline::kLine);
        // The value ends at the first blank, semicolon or line break. If none is found, end is
        // npos and the length is still large enough for substr to take the rest of the line.
        const std::size_t end = line.find_first_of(" ;\r\n", kValueColumn);
        EXPECT_EQ(line.substr(kValueColumn, end - kValueColumn), value);
    }
}

TEST(BuildGlobalSchema, ReadsTheMassTableChoiceAsPending)
{
    // The installed session supplies the mass holder that the three mass-table keys bind to; in a
    // BoundSession they would have no line to format.
    test::InstalledSession installed;
    Session& s = installed.state();
    DocumentTexts texts;
    DocumentBindings bindings{s.options, s.lineSetup, s.nuclear, s.calculation, s.windows, texts};
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kAll, bindings);
    SchemaSection& mechanism = *schema.Find("mechanism");
    std::string line;
    ASSERT_EQ(FormatEntryLine(*mechanism.Find("Mass formula"), line), entryline::kLine);
    EXPECT_EQ(line.substr(kValueColumn, 1), "2");
    ReadEntryLine(mechanism, "MassMethod = 1\n", 1001071);
    ReadEntryLine(mechanism, "MassDataBase = 0\n", 1001071);
    ReadEntryLine(mechanism, "Mass formula = 1\n", 1001071);
    // The three lines read above, method 1, database 0 and formula 1, are gathered into this
    // single pending code.
    EXPECT_EQ(s.nuclear.mass->PendingCode(), 10001);
    EXPECT_EQ(s.nuclear.mass->GetFormulaIndex(), 2);   // applied by the reader once the file is read
}
