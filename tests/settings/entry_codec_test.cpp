#include "settings/entry_codec.h"

#include "beamline/Calibration.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "session/Session.h"
#include "settings/DocumentSchema.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

SchemaEntry MakeEntry(const char* key, int kind, SchemaTarget target, const char* format = nullptr,
                      const char* unit = nullptr, const char* comment = nullptr)
{
    SchemaEntry entry(SchemaRow{key, kind, format, unit, comment});
    entry.target = std::move(target);
    return entry;
}

std::string Written(const SchemaEntry& entry)
{
    std::string line;
    EXPECT_EQ(FormatEntryLine(entry, line), entryline::kLine) << entry.key;
    return line;
}

// The value as written: from column 28 to the line end (or the unit column).
std::string ValueOf(const std::string& line, std::size_t end = std::string::npos)
{
    return line.substr(kValueColumn, end == std::string::npos ? end : end - kValueColumn);
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

} // namespace

TEST(FormatEntryLine, PutsKeyValueUnitAndCommentInTheirColumns)
{
    double energy = 140.0;
    const SchemaEntry withUnit = MakeEntry("Energy", valuekind::kReal, RealTarget::Of(energy), "%.9f", "MeV/u");
    EXPECT_EQ(Written(withUnit), Blanks(18) + "Energy = 140" + Blanks(18) + "MeV/u" + Blanks(12));

    double binding = 8.0;
    const SchemaEntry longKey = MakeEntry("Binding Energy for Vf/Vp", valuekind::kReal, RealTarget::Of(binding),
                                          "%.2f", "MeV", "Binding energy for Borrel's expression");
    const std::string line = Written(longKey);
    EXPECT_EQ(line.substr(0, 28), "Binding Energy for Vf/Vp = 8");
    EXPECT_EQ(line.substr(kUnitColumn, 3), "MeV");
    EXPECT_EQ(line.substr(kCommentColumn), "; Binding energy for Borrel's expression");

    // Neither unit nor comment: the line ends after the value, tidied blanks included ("3.0000" -> "3     ").
    double coefficient = 3.0;
    EXPECT_EQ(Written(MakeEntry("CoefConv_1", valuekind::kReal, RealTarget::Of(coefficient), "%.4f")),
              Blanks(14) + "CoefConv_1 = 3     ");

    // A comment without a unit: the comment still starts in column 66.
    int points = 64;
    const std::string np = Written(MakeEntry("NP simple", valuekind::kInteger, IntTarget::Of(points), "%d", nullptr,
                                             "Number of points in distribution"));
    EXPECT_EQ(np, Blanks(15) + "NP simple = 64" + Blanks(36) + "; Number of points in distribution");
}

TEST(FormatEntryLine, WritesAValueTooLongForItsColumnsWhole)
{
    std::string name = "a configuration name far longer than the twenty columns";
    const std::string line = Written(MakeEntry("Configuration", valuekind::kText, TextTarget::Of(name), "%s",
                                               "mm", "comment"));
    EXPECT_EQ(ValueOf(line, kValueColumn + name.size()), name);
    EXPECT_NE(line.find(name + " mm ; comment"), std::string::npos);
}

TEST(FormatEntryLine, TidiesNumbersAsTheirKindSays)
{
    struct Row { const char* format; double value; const char* expected; } rows[] = {
        {"%f", 140.0, "140       "},          // tidied: blanks keep the width
        {"%e", 1e-20, "1e-20       "},        // zeros of the mantissa out, the exponent stays
        {"%.3e", 1e-05, "1e-5     "},         // a two-digit exponent loses its leading zero
        {"%.4g", 1.848, "1.848"},
        {"%.3f", 0.0, "0    "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        double v = row.value;
        EXPECT_EQ(ValueOf(Written(MakeEntry("x", valuekind::kReal, RealTarget::Of(v), row.format))), row.expected);
    }
    // Block quantities and lengths are written untidied.
    double length = 2.5;
    EXPECT_EQ(ValueOf(Written(MakeEntry("La", 36, RealTarget::Of(length), "%f"))), "2.500000");
}

TEST(ApplyEntryValue, ReadsTextValues)
{
    std::string title = "old";
    const SchemaEntry entry = MakeEntry("Title", valuekind::kText, TextTarget::Of(title), "%s");
    struct Row { const char* afterEquals; const char* stored; } rows[] = {
        {" My experiment   \n", "My experiment"},   // trailing blanks removed
        {" a;b\n", "a"},                           // a ';' ends the value: the rest is a comment
        {"\n", "n"},                               // empty on a line that ends with a line feed
        {"", "NULL"},                              // empty at the very end of the file
        {"   ", "NULL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.afterEquals);
        ApplyEntryValue(entry, row.afterEquals, 1001071);
        EXPECT_EQ(title, row.stored);
    }
    // A missing text is written "NULL", a text that begins with a line feed "n".
    TextTarget none{[] { return static_cast<const char*>(nullptr); }, [](const char*) {}};
    EXPECT_EQ(ValueOf(Written(MakeEntry("Title", valuekind::kText, none, "%s"))), "NULL");
    title = "\nsecond line";
    EXPECT_EQ(ValueOf(Written(entry)), "n");
    std::string shortDate = "1-2-2024";
    EXPECT_EQ(ValueOf(Written(MakeEntry("Date", valuekind::kText, TextTarget::Of(shortDate), "%10s"))), "  1-2-2024");
}

// A text that holds a ';', begins or ends with a blank or begins with '"' is written between quotes and
// read back as typed; other texts are written and read as they always were, so old files read unchanged
// (where a ';' always ended the value). Unquoted, "trail; " came back "trail;" and a title of blanks "n".
TEST(ApplyEntryValue, TextsComeBackAsTyped)
{
    struct Row { const char* typed; const char* written; } rows[] = {
        {"Run 7; 238U on Be", "\"Run 7; 238U on Be\""},
        {"a;b;", "\"a;b;\""},
        {"say \"hi\"; then go", "\"say \"\"hi\"\"; then go\""},
        {"trail; ", "\"trail; \""},
        {" ", "\" \""},
        {"   ", "\"   \""},
        {"trailing blanks  ", "\"trailing blanks  \""},
        {"  leading blanks", "\"  leading blanks\""},
        {"\tleading tab", "\"\tleading tab\""},
        {"\"quoted\" at the start", "\"\"\"quoted\"\" at the start\""},
        {"\"a\"", "\"\"\"a\"\"\""},
        {"inner \"quotes\" stay", "inner \"quotes\" stay"},
        {"plain", "plain"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        std::string title = row.typed;
        const SchemaEntry entry = MakeEntry("Title", valuekind::kText, TextTarget::Of(title), "%s", nullptr,
                                            "Title of the run");
        const std::string line = Written(entry);
        EXPECT_EQ(ValueOf(line, kValueColumn + std::string(row.written).size()), row.written);
        title = "changed";
        EXPECT_EQ(ApplyEntryValue(entry, line.substr(line.find('=') + 1) + "\n", 1001071), "");
        EXPECT_EQ(title, row.typed);
    }
    // File names and block names too.
    std::string file = "runs;2024.zcn";
    const SchemaEntry name = MakeEntry("Configuration", 23, TextTarget::Of(file), "%s");
    const std::string line = Written(name);
    file.clear();
    ApplyEntryValue(name, line.substr(line.find('=') + 1) + "\n", 1001071);
    EXPECT_EQ(file, "runs;2024.zcn");

    // A quoted file name comes back whole too, one that begins "NULL" included.
    for (const char* typed : {" spaced.zcn ", "NULL;1.zcn"}) {
        SCOPED_TRACE(typed);
        file = typed;
        const std::string quotedLine = Written(name);
        file.clear();
        ApplyEntryValue(name, quotedLine.substr(quotedLine.find('=') + 1) + "\n", 1001071);
        EXPECT_EQ(file, typed);
    }

    // Values of old files: unquoted, a ';' ends the value; quotes around a text the writer would not
    // quote are kept.
    std::string title;
    const SchemaEntry entry = MakeEntry("Title", valuekind::kText, TextTarget::Of(title), "%s");
    const struct { const char* afterEquals; const char* stored; } old[] = {
        {" a;b\n", "a"},
        {" \"a\" ; comment\n", "\"a\""},
        {" \"a b\" c   \n", "\"a b\" c"},
        {" \"\"\n", "\"\""},
        {" \"unclosed; x\n", "\"unclosed"},
        {" \"a;b\" and more ; comment\n", "a;b and more"},
    };
    for (const auto& row : old) {
        SCOPED_TRACE(row.afterEquals);
        ApplyEntryValue(entry, row.afterEquals, 1001071);
        EXPECT_EQ(title, row.stored);
    }
}

// A text is cut to the characters its field holds, then trimmed: trimmed first, a title of 96 'x', four
// blanks and "tail" kept three blanks that the next open dropped, so a second save differed. The cut counts
// characters: 50 two-byte letters fit a title of 99, cut to 99 bytes one was split.
TEST(ApplyEntryValue, TextsAreCutToTheirFieldInCharactersThenTrimmed)
{
    const std::string x96(96, 'x');
    const auto letters = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "\xC3\xA9";
        return text;
    };
    struct Row {
        const char* what;
        std::string afterEquals;
        std::string stored;
    };
    const Row rows[] = {
        {"blanks at the cut", " " + x96 + "    tail\n", x96},
        {"a text of the field's length", " " + x96 + "abc   \n", x96 + "abc"},
        {"50 letters of two bytes", " " + letters(50) + "\n", letters(50)},
        {"120 letters of two bytes", " " + letters(120) + "\n", letters(99)},
        {"Latin-1 bytes count one each", " " + std::string(120, '\xE9') + "\n", std::string(99, '\xE9')},
        {"a quoted text keeps the blanks at the cut", " \"" + x96 + ";    tail\"\n", x96 + ";  "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string title = "old";
        const SchemaEntry entry = MakeEntry("Title", valuekind::kText, TextTarget::Of(title, 99), "%s");
        EXPECT_EQ(ApplyEntryValue(entry, row.afterEquals, 1001071), "");
        EXPECT_EQ(title, row.stored);
        // Written and read again: the same text.
        const std::string line = Written(entry);
        title = "changed";
        ApplyEntryValue(entry, line.substr(line.find('=') + 1) + "\n", 1001071);
        EXPECT_EQ(title, row.stored);
    }
}

// Numbers a file may not bring in: not finite ("nan", a value beyond a double), beyond an int, beyond a
// 16-bit field or above a field's own limit. The value is not applied, the entry keeps what it held, and
// the reason names the text.
TEST(ApplyEntryValue, RefusesNumbersItsFieldCannotHold)
{
    ScopedSession session;   // a layer's materials
    double energy = 140.0;
    int count = 7;
    short small = 3;
    int wedgePoints = 16;
    IntTarget wedge = IntTarget::Of(wedgePoints);
    wedge.highest = 1024;
    wedge.limit = "the points a degrader profile holds";
    Compound layer(LayerDefaults{}, 14, 0.0, 0);
    layer.SetThickness(100.0, 1);
    struct Row {
        const char* what;
        SchemaEntry entry;
        const char* afterEquals;
        const char* reason;
    };
    const Row rows[] = {
        {"nan energy", MakeEntry("Energy", valuekind::kReal, RealTarget::Of(energy)), " nan ; MeV/u\n",
         "\"nan\" is not a finite number; the value in force is kept"},
        {"energy beyond a double", MakeEntry("Energy", valuekind::kReal, RealTarget::Of(energy)), " 1e400\n",
         "\"1e400\" is not a finite number; the value in force is kept"},
        {"negative infinity", MakeEntry("Energy", valuekind::kReal, RealTarget::Of(energy)), " -1e999\n",
         "\"-1e999\" is not a finite number; the value in force is kept"},
        {"a count beyond an int", MakeEntry("N", valuekind::kInteger, IntTarget::Of(count)), " 2147483648\n",
         "\"2147483648\" is outside -2147483648 to 2147483647; the value in force is kept"},
        {"a 16-bit field", MakeEntry("S", valuekind::kShort, IntTarget::Of(small)), " 40000\n",
         "\"40000\" is outside -32768 to 32767; the value in force is kept"},
        {"above the field's limit", MakeEntry("NP wedge", valuekind::kInteger, wedge), " 100000000\n",
         "\"100000000\" is more than 1024, the points a degrader profile holds; the value in force is kept"},
        {"a comma list", MakeEntry("Thickness", valuekind::kLayerThickness, &layer), " 1,nan,2.33,0,0\n",
         "\"nan\" is not a finite number; the value in force is kept"},
        {"a comma list's last field", MakeEntry("Thickness", valuekind::kLayerThickness, &layer),
         " 1,50,2.33,1e400,0\n", "\"1e400\" is not a finite number; the value in force is kept"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ApplyEntryValue(row.entry, row.afterEquals, 1001071), row.reason);
    }
    EXPECT_EQ(energy, 140.0);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(small, 3);
    EXPECT_EQ(wedgePoints, 16);
    EXPECT_DOUBLE_EQ(layer.GetThickness(), 100.0);

    // What may be taken still is: the limits themselves, words where a number may be a word, texts.
    const Row taken[] = {
        {"the field's limit", MakeEntry("NP wedge", valuekind::kInteger, wedge), " 1024\n", ""},
        {"the 16-bit end", MakeEntry("S", valuekind::kShort, IntTarget::Of(small)), " -32768\n", ""},
        {"a large finite real", MakeEntry("Energy", valuekind::kReal, RealTarget::Of(energy)), " 1.7e308\n", ""},
    };
    for (const Row& row : taken) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ApplyEntryValue(row.entry, row.afterEquals, 1001071), "");
    }
    EXPECT_EQ(wedgePoints, 1024);
    EXPECT_EQ(small, -32768);
    EXPECT_EQ(energy, 1.7e308);
}

TEST(ApplyEntryValue, ReadsFileNamesUnlessNull)
{
    const char* kNoChange = "unchanged";
    struct Row { int kind; const char* afterEquals; const char* stored; } rows[] = {
        {23, " calib.txt\n", "calib.txt"},
        {23, " NULL\n", kNoChange},
        {23, "\n", ""},                 // a calibration file name may be empty
        {38, "\n", kNoChange},          // a reference block name may not
        {61, " NULL\n", nullptr},       // an efficiency file: no name
        {61, "\n", nullptr},
        {61, " eff.txt  \n", "eff.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.afterEquals);
        std::string value = kNoChange;
        bool none = false;
        TextTarget target{[&] { return none ? nullptr : value.c_str(); },
                          [&](const char* v) { none = !v; value = v ? v : ""; }};
        ApplyEntryValue(MakeEntry("f", row.kind, target, "%s"), row.afterEquals, 1001071);
        if (row.stored) {
            EXPECT_EQ(value, row.stored);
        } else {
            EXPECT_TRUE(none);
        }
    }
}

TEST(ApplyEntryValue, ReadsTheIntensityWithItsUnit)
{
    ScopedSession state;   // the beam's derived intensities ask for masses
    state.state().nuclear.massNumberMasses = true;
    struct Row { const char* afterEquals; double value; int unit; } rows[] = {
        {" 10 pnA\n", 10.0, Cproj::kPnA},
        {" 10\n", 10.0, Cproj::kEnA},                 // no blank behind the number: the unit held before
        {" 10 \n", 0.0, Cproj::kEnA},                 // a blank but no unit word: 0
        {" 2.5e+10            pps   ; c\n", 2.5e10, Cproj::kPps},
        {" 3 kW\n", 3.0, Cproj::kKW},                 // "kW " at the end of a line, without its blank
        {" 3 mA\n", 0.0, Cproj::kEnA},                // an unknown unit
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.afterEquals);
        Cproj beam(20, 28, 20, 140.0, 1.0, Cproj::kEnA);
        ApplyEntryValue(MakeEntry("Intensity", valuekind::kIntensity, &beam), row.afterEquals, 1001071);
        EXPECT_EQ(beam.GetIntensityUnit(), row.unit);
        EXPECT_DOUBLE_EQ(beam.GetIntensityValue(), row.value);
    }
    // Written: the value, and the unit of the unit in force in the unit column.
    Cproj beam(20, 28, 20, 140.0, 1.0, Cproj::kKW);
    const std::string line = Written(MakeEntry("Intensity", valuekind::kIntensity, &beam, "%g", nullptr,
                                               "enA,pna,pps,kW"));
    EXPECT_EQ(ValueOf(line, kValueColumn + 2), "1 ");
    EXPECT_EQ(line.substr(kUnitColumn, 3), "kW ");
}

TEST(ApplyEntryValue, ReadsATwoWayChoiceByItsCaption)
{
    int chargeStates = 1;
    const SchemaEntry entry = MakeEntry("Charge states", valuekind::kChoice,
                                        s_switch_caption{&chargeStates, {"No ", "Yes"}});
    const std::string line = Written(entry);
    EXPECT_EQ(ValueOf(line, kValueColumn + 3), "Yes");
    EXPECT_EQ(line.substr(kCommentColumn), "; No  & Yes");
    struct Row { const char* afterEquals; int value; } rows[] = {
        {" No                                     ; No  & Yes\n", 0},
        {" Yes\n", 1},
        {" No\n", 0},     // the caption "No " at the very end of a line
        {" Nox\n", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.afterEquals);
        chargeStates = 1 - row.value;
        ApplyEntryValue(entry, row.afterEquals, 1001071);
        EXPECT_EQ(chargeStates, row.value);
    }
}

TEST(ApplyEntryValue, ReadsCompoundIngredientsAndLayer)
{
    ScopedSession state;   // a layer starts from the layer defaults of the options
    Compound layer(LayerDefaults{}, 4, 1800.0, 1);
    const SchemaEntry ingredient0 = MakeEntry("contents1", valuekind::kIngredient, CompoundTarget(&layer), "0");
    const SchemaEntry ingredient2 = MakeEntry("contents3", valuekind::kIngredient, CompoundTarget(&layer), "2");
    EXPECT_EQ(ValueOf(Written(ingredient0)), "0,4,1,9.012");
    std::string line;
    EXPECT_EQ(FormatEntryLine(ingredient2, line), entryline::kIngredientUnused);
    EXPECT_EQ(FormatEntryLine(MakeEntry("c", valuekind::kIngredient, CompoundTarget(&layer), "5"), line),
              entryline::kIngredientIndex);

    // The reader takes the index from the value, whichever of the equal keys matched.
    ApplyEntryValue(ingredient0, " 2,6,3,12.5\n", 1001071);
    EXPECT_TRUE(layer.IngredientUsed(2));
    EXPECT_EQ(layer.GetElementZ(2), 6);
    EXPECT_EQ(layer.GetElementInt(2), 3);
    EXPECT_DOUBLE_EQ(layer.GetElementValue(2), 12.5);
    ApplyEntryValue(ingredient0, " 7,6,3\n", 1001071);   // index outside 0..4: ignored
    ApplyEntryValue(ingredient0, " 3,250,1\n", 1001071); // Z limited to 100
    EXPECT_EQ(layer.GetElementZ(3), 100);

    const SchemaEntry thickness = MakeEntry("thickness", valuekind::kLayerThickness, CompoundTarget(&layer));
    ApplyEntryValue(thickness, " 1,250.5,1.848,-30,1\n", 1001071);
    EXPECT_EQ(layer.UnitIndex(), 1);
    EXPECT_DOUBLE_EQ(layer.GetThickness(), 250.5);
    EXPECT_DOUBLE_EQ(layer.GetDensity(), 1.848);
    EXPECT_DOUBLE_EQ(layer.GetAngle(), -30.0);
    EXPECT_FALSE(layer.IsSolid());
    EXPECT_EQ(ValueOf(Written(thickness)), "1,250.5,1.848,-30,1");
    ApplyEntryValue(thickness, " 1,100\n", 1001071);   // a comma list stops at the first missing comma
    EXPECT_DOUBLE_EQ(layer.GetThickness(), 100.0);
    EXPECT_DOUBLE_EQ(layer.GetDensity(), 1.848);
    EXPECT_FALSE(layer.IsSolid());
}

TEST(ApplyEntryValue, ReadsDetectorResolutionsAsACommaList)
{
    ScopedSession state;   // a layer starts from the layer defaults of the options
    Compound layer(LayerDefaults{}, 14, 300.0, 0);
    const SchemaEntry entry = MakeEntry("Resolution2", valuekind::kResolutions, CompoundTarget(&layer), nullptr,
                                        "ns,mm,mm", "Time&X&Y space");
    ApplyEntryValue(entry, " 0.25,1.5,2.125   ns,mm,mm ; Time&X&Y space\n", 1001071);
    EXPECT_DOUBLE_EQ(layer.GetTofResolution(), 0.25);
    EXPECT_DOUBLE_EQ(layer.GetXResolution(), 1.5);
    EXPECT_DOUBLE_EQ(layer.GetYResolution(), 2.125);
    EXPECT_EQ(ValueOf(Written(entry), kValueColumn + 17), "0.250,1.500,2.125");
    ApplyEntryValue(entry, " 0.5\n", 1001071);
    EXPECT_DOUBLE_EQ(layer.GetTofResolution(), 0.5);
    EXPECT_DOUBLE_EQ(layer.GetXResolution(), 1.5);
}

TEST(ApplyEntryValue, ReadsACalibrationAndItsName)
{
    Calibration cal("MeV");
    const SchemaEntry entry = MakeEntry("dE", valuekind::kCalibration, &cal, nullptr, nullptr,
                                        "Input PV(0) or CH(1), A, B, dimension");
    ApplyEntryValue(entry, " 1,0.5,-2,keV                       ; Input\n", 1001071);
    EXPECT_EQ(cal.GetMode(), 1);
    EXPECT_DOUBLE_EQ(cal.GetAch(), 0.5);
    EXPECT_DOUBLE_EQ(cal.GetBch(), -2.0);
    EXPECT_STREQ(cal.GetName(), "keV");
    EXPECT_EQ(ValueOf(Written(entry), kValueColumn + 12), "1,0.5,-2,keV");
    ApplyEntryValue(entry, " 0,4,8,ns\n", 1001071);   // the name at the very end of the line counts too
    EXPECT_EQ(cal.GetMode(), 0);
    EXPECT_DOUBLE_EQ(cal.GetAv(), 4.0);
    EXPECT_STREQ(cal.GetName(), "ns");
    ApplyEntryValue(entry, " 1,2\n", 1001071);        // without B nothing changes
    EXPECT_EQ(cal.GetMode(), 0);
}

TEST(ReadEntryLine, FindsTheEntryByItsWholeKeyBeforeAPartOfOne)
{
    int friction = 1;
    double coefficient = 6.5;
    SchemaSection section;
    section.entries.push_back(MakeEntry("Friction", valuekind::kInteger, IntTarget::Of(friction), "%1d"));
    section.entries.push_back(MakeEntry("G_FrictionCoef1", valuekind::kReal, RealTarget::Of(coefficient), "%.3f"));

    EXPECT_EQ(ReadEntryLine(section, "        G_FrictionCoef1 = 7.25\n", 1001071), &section.entries[1]);
    EXPECT_DOUBLE_EQ(coefficient, 7.25);
    EXPECT_EQ(friction, 1);
    // Any text around a key still finds it; no "=" or no key: nothing.
    EXPECT_EQ(ReadEntryLine(section, "  xx Friction yy = 0\n", 1001071), &section.entries[0]);
    EXPECT_EQ(friction, 0);
    EXPECT_EQ(ReadEntryLine(section, "Friction 5\n", 1001071), nullptr);
    EXPECT_EQ(ReadEntryLine(section, "{====== BLOCK D2 - Dispersive (M-dipole) ====}\n", 1001071), nullptr);
    EXPECT_EQ(friction, 0);
}

TEST(ReadEntryLine, RunsTheAfterReadActionOnceTheValueIsApplied)
{
    int value = 0;
    int seen = -1;
    SchemaSection section;
    section.entries.push_back(MakeEntry("Reaction", valuekind::kInteger, IntTarget::Of(value), "%1d"));
    section.entries[0].afterRead = [&] { seen = value; };
    ReadEntryLine(section, "Reaction = 2 ; fusion\n", 1001071);
    EXPECT_EQ(seen, 2);
}

// The files are Latin-1: "\xB1" is "±" and "\xB0" is "°". Their bytes survive a write, a read and a write.
TEST(FormatEntryLine, KeepsLatin1BytesThroughReadAndWrite)
{
    double half = 2.5;
    const SchemaEntry unit = MakeEntry("BX", valuekind::kReal, RealTarget::Of(half), "%f", "(\xB1)mm", nullptr);
    const std::string line = Written(unit);
    EXPECT_EQ(line.substr(kUnitColumn, 5), "(\xB1)mm");
    EXPECT_EQ(line.size(), kCommentColumn);   // a unit and no comment: blanks up to column 65

    Calibration written("\xB0");
    Calibration read("ns");
    std::string title = "Wedge at 5\xB0, (\xB1)1 mm";
    std::string readTitle;
    const SchemaEntry entries[][2] = {
        {MakeEntry("X", valuekind::kCalibration, &written, nullptr, nullptr, "c"),
         MakeEntry("X", valuekind::kCalibration, &read, nullptr, nullptr, "c")},
        {MakeEntry("Title", valuekind::kText, TextTarget::Of(title), "%s"),
         MakeEntry("Title", valuekind::kText, TextTarget::Of(readTitle), "%s")},
    };
    for (const auto& [from, into] : entries) {
        const std::string first = Written(from);
        ApplyEntryValue(into, first.substr(first.find('=') + 1) + "\n", 1001071);
        EXPECT_EQ(Written(into), first);
    }
    EXPECT_STREQ(read.GetName(), "\xB0");
    EXPECT_EQ(readTitle, title);
}

TEST(FormatEntryLine, LeavesUnboundEntriesOut)
{
    std::string line;
    const SchemaEntry entry = MakeEntry("ShiftX", valuekind::kReal, std::monostate{}, "%f", "mm");
    EXPECT_EQ(FormatEntryLine(entry, line), entryline::kNoWrittenForm);
    ApplyEntryValue(entry, " 3\n", 1001071);   // ignored, no crash
}

// Whole numbers (a worker session's set-up): every kind that carries reals reads back what it wrote, bit
// for bit, whatever digits the file format gives it.
TEST(FormatEntryLine, ExactDigitsReadBackBitForBit)
{
    ScopedSession state;   // a layer starts from the layer defaults of the options
    const auto roundTrip = [](const SchemaEntry& written, const SchemaEntry& read) {
        std::string line;
        ASSERT_EQ(FormatEntryLine(written, line, NumberDigits::kExact), entryline::kLine) << written.key;
        ApplyEntryValue(read, line.substr(line.find('=') + 1), 1001071);
    };

    double real = 1.0 / 3.0, realRead = 0.0;
    roundTrip(MakeEntry("x", valuekind::kReal, RealTarget::Of(real), "%.3f"),
              MakeEntry("x", valuekind::kReal, RealTarget::Of(realRead), "%.3f"));
    EXPECT_EQ(realRead, real);
    double whole = 2.0 / 3.0, wholeRead = 0.0;   // a real with an integer format is written whole too
    roundTrip(MakeEntry("La", 36, RealTarget::Of(whole), "%d"), MakeEntry("La", 36, RealTarget::Of(wholeRead), "%d"));
    EXPECT_EQ(wholeRead, whole);

    Compound layer(LayerDefaults{}, 4, 1800.0 / 7.0, 1), layerRead(LayerDefaults{}, 6, 1.0, 0);
    layer.SetDensity(1.848 + 1e-12);
    layer.SetTofResolution(0.1 / 3.0);
    for (int kind : {valuekind::kLayerThickness, valuekind::kResolutions})
        roundTrip(MakeEntry("t", kind, CompoundTarget(&layer)), MakeEntry("t", kind, CompoundTarget(&layerRead)));
    EXPECT_EQ(layerRead.GetThickness(), layer.GetThickness());
    EXPECT_EQ(layerRead.GetDensity(), layer.GetDensity());
    EXPECT_EQ(layerRead.GetTofResolution(), layer.GetTofResolution());

    Calibration cal("MeV"), calRead("ns");
    ApplyEntryValue(MakeEntry("dE", valuekind::kCalibration, &cal), " 1,0.123456789012345,-2e-7,keV\n", 1001071);
    roundTrip(MakeEntry("dE", valuekind::kCalibration, &cal), MakeEntry("dE", valuekind::kCalibration, &calRead));
    EXPECT_EQ(calRead.GetAch(), cal.GetAch());
    EXPECT_EQ(calRead.GetBch(), cal.GetBch());
    EXPECT_STREQ(calRead.GetName(), "keV");
}
