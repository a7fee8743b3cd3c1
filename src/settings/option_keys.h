#pragma once
// The key tables of the option file and the settings file: for every key its section, how it is read, how
// it is written, its default and the record field that holds it. One table per visit of a section (a
// section whose keys belong to two option groups is visited twice). The tables are generated from the
// records' fields by tools/make_option_keys.py into option_key_tables.cpp; the reader and the writer walk
// them in order.
#include "options/option_groups.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace zefo {

class CSfile;
struct Options;
struct s_gamma_detector;

// The three parts of the mass-table choice as the option file keeps them ([Mechanism]); the mass holder
// (s_mass) owns the choice, the reader and the writer pass it through this record.
struct MassChoice {
    int MassFormula = 1;      // "MassFormula": formula index
    int MassDataBase = 0;     // "MassDataBase": table index
    int MassMethod = 0;       // "MassMethod": mass source
};

// The records the keys are bound to; a table reaches only those of its file (the settings file only the
// options). Not owned.
struct OptionTargets {
    Options* options = nullptr;
    CSfile* crossSectionFile = nullptr;
    s_gamma_detector* gammaDetector = nullptr;
    MassChoice* massChoice = nullptr;
};

// A field of a record, typed.
using OptionField = std::variant<int*, short*, double*, bool*, std::uint32_t*, std::string*>;

// How a key's text is read.
enum class KeyRead : unsigned char {
    Int,         // the leading integer ("12.7" -> 12); a bool field is 1 for any value but 0
    Real,        // ReadIniDouble
    Truncated,   // ReadIniDouble, then truncated toward zero into an int field
    Colour,      // ReadIniColour
    Text,        // the text, at most maxLength characters
};

// Where the value of a missing key comes from.
enum class KeyDefault : unsigned char {
    Fixed,       // defaultNumber / defaultText
    InForce,     // the field's value in force
    WriteOnly,   // written, never read (a copy of a key read elsewhere, or a switch the reader resets)
    Computed,    // made by the reader when it gets there ([Internet] "CheckingDate")
};

struct OptionKey {
    const char* key;
    KeyRead read;
    const char* format;          // printf format of the written value; null for texts
    bool trimmed;                // the written text is tidied by FormatNumberText
    double defaultNumber;
    const char* defaultText;     // Text keys
    int maxLength;               // Text keys: characters kept
    KeyDefault rule;
    OptionField (*field)(OptionTargets&);
};

struct OptionKeySection {
    const char* section;
    OptionGroup group;           // option file: the group that writes this visit
    std::span<const OptionKey> keys;
};

// The option file: every visit of its 34 sections, in the writer's order (which is also the reader's).
std::span<const OptionKeySection> OptionFileKeySections();
// The settings file: the sections of option values in the writer's order; [Version], [DefaultFiles] and the
// file names of [Mechanism] are written by the settings writer itself.
std::span<const OptionKeySection> SettingsFileKeySections();

// The 19 keys of the decay-mode colour tables ([Decay_Font], [Decay_Background], [Decay_Label]), in table
// order.
extern const std::array<const char*, 19> DecayModeKeys;

} // namespace zefo
