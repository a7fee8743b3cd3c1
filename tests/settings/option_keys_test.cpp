#include "settings/option_keys.h"

#include "base/number_text.h"
#include "nucdata/CSfile.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "settings/ini_values.h"
#include "platform/ProfileFile.h"
#include "transport/s_gamma_detector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <variant>

using namespace zefo;

namespace {

struct Records {
    Options options;
    CSfile csFile;
    s_gamma_detector gamma;
    MassChoice mass;
    OptionTargets targets{&options, &csFile, &gamma, &mass};
};

const void* addressOf(const OptionField& field)
{
    return std::visit([](auto* p) -> const void* { return p; }, field);
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(OptionKeyTables, OptionFileHasTheThirtyFourSectionsInWriterOrder)
{
    std::vector<std::string> order;
    for (const OptionKeySection& visit : OptionFileKeySections())
        if (std::find(order.begin(), order.end(), visit.section) == order.end())
            order.push_back(visit.section);
    const std::vector<std::string> expected = {
        "Distribution", "Display", "Scheme", "Resolution", "Plots", "Evaporation", "EvapAuto", "Excitation",
        "Mechanism", "Velocity", "Momentum", "Friedman", "Convolution", "Internet", "MSP144", "Fusion",
        "Fission", "CoulombFission", "AbrasionFission", "CSfile", "ChargeSuppression", "FisCS_suppression",
        "FissionBarrier", "SecReactions", "DataFit", "TargetOptimization", "DataTW", "GammaDetector",
        "SecTarget", "MC_options", "ProtonPickup", "RayFile", "Levmar", "RadiationRes"};
    EXPECT_EQ(order, expected);
}

// Each key is written under the group the change masks assign to it, so "write the marked groups" stores
// exactly what the dialogs marked.
TEST(OptionKeyTables, EveryOptionKeyBelongsToTheGroupOfItsVisit)
{
    for (const OptionKeySection& visit : OptionFileKeySections())
        for (const OptionKey& key : visit.keys) {
            SCOPED_TRACE(std::string(visit.section) + " " + key.key);
            const std::optional<OptionGroup> group = OptionGroupOfKey(visit.section, key.key);
            ASSERT_TRUE(group.has_value());
            EXPECT_EQ(*group, visit.group);
        }
}

// A profile file keeps one value per key and section: two rows of one section naming the same key would
// overwrite each other; two keys bound to one field would make the file's value depend on the key order.
TEST(OptionKeyTables, KeysAndFieldsAreUniquePerFile)
{
    for (const auto sections : {OptionFileKeySections(), SettingsFileKeySections()}) {
        Records records;
        std::set<std::string> keys;
        std::set<const void*> fields;
        for (const OptionKeySection& visit : sections)
            for (const OptionKey& key : visit.keys) {
                const std::string name = upper(std::string(visit.section) + "/" + key.key);
                SCOPED_TRACE(name);
                EXPECT_TRUE(keys.insert(name).second) << "key twice";
                if (key.rule != KeyDefault::WriteOnly) {   // the copies share the field of the key they copy
                    EXPECT_TRUE(fields.insert(addressOf(key.field(records.targets))).second) << "field twice";
                }
            }
    }
}

// The printf format of each key fits the type of its field (a mismatch would print garbage, not fail).
TEST(OptionKeyTables, FormatsFitTheirFields)
{
    Records records;
    for (const auto sections : {OptionFileKeySections(), SettingsFileKeySections()})
        for (const OptionKeySection& visit : sections)
            for (const OptionKey& key : visit.keys) {
                SCOPED_TRACE(std::string(visit.section) + " " + key.key);
                std::visit(
                    [&](auto* p) {
                        using T = std::remove_pointer_t<decltype(p)>;
                        if constexpr (std::is_same_v<T, std::string>) {
                            EXPECT_EQ(key.format, nullptr);
                            EXPECT_EQ(key.read, KeyRead::Text);
                            EXPECT_GT(key.maxLength, 0);
                        } else {
                            ASSERT_NE(key.format, nullptr);
                            const char conversion = key.format[std::strcspn(key.format, "deEfgGu")];
                            if constexpr (std::is_same_v<T, double>)
                                EXPECT_TRUE(std::strchr("eEfgG", conversion) && conversion != '\0');
                            else
                                EXPECT_TRUE(conversion == 'd' || conversion == 'u');
                        }
                    },
                    key.field(records.targets));
            }
}

TEST(ReadIniValues, NumbersColoursAndDefaults)
{
    ProfileFile file;
    file.setText("[S]\r\nreal=3.5 ; comment\r\nword=abc\r\nempty=\r\nlong=0.000000000000000000000000005\r\n"
                 "colour=8302127l\r\nhex=0x10\r\n");
    struct Row { const char* key; double defaultValue; double expected; } rows[] = {
        {"real", 1.0, 3.5},
        {"word", 1.0, 0.0},                    // text that is no number reads as 0, not as the default
        {"empty", 1.0, 0.0},
        {"missing", 1e-9, 1e-9},
        {"missing", -5.921988, -5.92199},      // a missing key reads the default printed "%g"
        {"long", 1.0, 0.0},                    // 28 characters are read: the 5 is the 29th
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_DOUBLE_EQ(ReadIniDouble(file, "S", row.key, row.defaultValue), row.expected);
    }
    EXPECT_EQ(ReadIniColour(file, "S", "colour", 1), 8302127u);
    EXPECT_EQ(ReadIniColour(file, "S", "missing", 15658734), 15658734u);
    EXPECT_EQ(ReadIniColour(file, "S", "word", 5), 0u);
}
