/*
 * Converts between the text of profile-file keys and typed option fields. Reals and colours print
 * their default as text first, so a missing key and a present one go through the same length limit
 * and the same parser. ReadOptionKey settles the default, then stores the value by the key's read
 * kind and the field's type; OptionKeyText goes the other way. ReadOptionKeys and WriteOptionKeys
 * apply these two to a whole key table.
 */
#include "settings/ini_values.h"

#include "base/number_text.h"
#include "platform/ProfileFile.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace zefo {

namespace {

// What a value buffer of 29 characters holds.
constexpr std::size_t kValueLength = 28;

std::string valueText(const ProfileFile& file, std::string_view section, std::string_view key,
                      const std::string& defaultText)
{
    std::string text = file.getString(section, key, defaultText);
    // The cut comes before the conversion, so digits past the limit have no effect: of a
    // 30-character number the last two are dropped.
    if (text.size() > kValueLength)
        text.resize(kValueLength);
    return text;
}

// A real stored into an int: truncated toward zero, held within the int's range.
int truncatedToInt(double value)
{
    // NaN compares false with both bounds below and would reach the cast, where converting it to
    // int is undefined.
    if (std::isnan(value))
        return 0;
    // Both bounds are tested before the cast because converting an out-of-range double is
    // undefined: 3e9 gives INT_MAX, -3e9 gives INT_MIN.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

bool formatsUnsigned(const char* format) { return std::strchr(format, 'u') != nullptr; }

} // namespace

double ReadIniDouble(const ProfileFile& file, std::string_view section, std::string_view key,
                     double defaultValue)
{
    // A default of 0.1234567 becomes "0.123457" here, so a missing key can return a slightly
    // different number from the one passed in.
    const std::string text = valueText(file, section, key, StringPrintf("%g", defaultValue));
    return ParseLeadingDouble(text.c_str());
}

double ReadIniDouble(std::string_view section, std::string_view key, double defaultValue,
                     const std::filesystem::path& file)
{
    // The file is loaded anew on every call; for several keys, load one ProfileFile and use the
    // other overload.
    ProfileFile profile;
    profile.load(file);
    return ReadIniDouble(profile, section, key, defaultValue);
}

std::uint32_t ReadIniColour(const ProfileFile& file, std::string_view section, std::string_view key,
                            std::uint32_t defaultValue)
{
    const std::string text = valueText(file, section, key, StringPrintf("%ul", defaultValue));
    return static_cast<std::uint32_t>(ParseLeadingLong(text.c_str()));
}

std::uint32_t ReadIniColour(std::string_view section, std::string_view key, std::uint32_t defaultValue,
                            const std::filesystem::path& file)
{
    ProfileFile profile;
    profile.load(file);
    return ReadIniColour(profile, section, key, defaultValue);
}

void ReadOptionKey(const ProfileFile& file, std::string_view section, const OptionKey& key,
                   OptionTargets& targets, std::string_view computedDefault)
{
    // The field is a variant of pointers into targets, so both visits below work on the caller's
    // own option.
    const OptionField field = key.field(targets);
    const bool inForce = key.rule == KeyDefault::InForce;
    // The default as a number: the value in force or the table's.
    const double number = std::visit(
        [&](auto* p) -> double {
            using T = std::remove_pointer_t<decltype(p)>;
            // Text fields take their default in the second visit; this 0.0 is not used for them.
            if constexpr (std::is_same_v<T, std::string>)
                return 0.0;
            else
                return inForce ? static_cast<double>(*p) : key.defaultNumber;
        },
        field);
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, std::string>) {
                const std::string_view fallback = key.rule == KeyDefault::Computed ? computedDefault
                                                  : inForce                        ? std::string_view(*p)
                                                  : key.defaultText                ? key.defaultText
                                                                                   : std::string_view();
                // The result goes into a local string first, because for an InForce key the
                // fallback is a view of the very field that is replaced below.
                std::string text = file.getString(section, key.key, fallback);
                // A maxLength of 0 or less means no limit.
                if (key.maxLength > 0 && text.size() > static_cast<std::size_t>(key.maxLength))
                    text.resize(static_cast<std::size_t>(key.maxLength));
                *p = std::move(text);
            } else {
                switch (key.read) {
                case KeyRead::Int:
                    if constexpr (std::is_same_v<T, bool>)
                        *p = file.getInt(section, key.key, static_cast<int>(number)) != 0;
                    else
                        *p = static_cast<T>(file.getInt(section, key.key, static_cast<int>(number)));
                    break;
                case KeyRead::Real:
                    *p = static_cast<T>(ReadIniDouble(file, section, key.key, number));
                    break;
                // "3.9" is stored as 3 and "-3.9" as -3, while the Real case hands the double to
                // the field's type directly.
                case KeyRead::Truncated:
                    *p = static_cast<T>(truncatedToInt(ReadIniDouble(file, section, key.key, number)));
                    break;
                case KeyRead::Colour:
                    *p = static_cast<T>(
                        ReadIniColour(file, section, key.key, static_cast<std::uint32_t>(number)));
                    break;
                case KeyRead::Text:
                    break;   // the generator gives text keys only to text fields
                }
            }
        },
        field);
}

std::string OptionKeyText(const OptionKey& key, OptionTargets& targets)
{
    std::string text = std::visit(
        [&](auto* p) -> std::string {
            using T = std::remove_pointer_t<decltype(p)>;
            // The argument's type has to agree with the format's conversion, since a variadic call
            // does not convert it: doubles go as they are, the rest as unsigned or int.
            if constexpr (std::is_same_v<T, std::string>)
                return *p;
            else if constexpr (std::is_same_v<T, double>)
                return StringPrintf(key.format, *p);
            else if (formatsUnsigned(key.format))
                return StringPrintf(key.format, static_cast<unsigned>(*p));
            else
                return StringPrintf(key.format, static_cast<int>(*p));
        },
        key.field(targets));
    if (key.trimmed)
        FormatNumberText(text);
    return text;
}

void ReadOptionKeys(const ProfileFile& file, const OptionKeySection& visit, OptionTargets& targets)
{
    // Computed keys are passed over because no computed default is at hand here; reading one would
    // fall back to an empty text.
    for (const OptionKey& key : visit.keys)
        if (key.rule != KeyDefault::WriteOnly && key.rule != KeyDefault::Computed)
            ReadOptionKey(file, visit.section, key, targets);
}

void WriteOptionKeys(ProfileFile& file, const OptionKeySection& visit, OptionTargets& targets)
{
    for (const OptionKey& key : visit.keys)
        file.setString(visit.section, key.key, OptionKeyText(key, targets));
}

} // namespace zefo
