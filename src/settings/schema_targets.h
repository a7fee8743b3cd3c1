#pragma once
// What an entry of the document key schema reads its value into and writes it from. Plain variables and the
// accessors of the blocks are reached through getter/setter pairs; objects whose value kind works on the
// whole object (a nucleus, a material, a slit, a block) are held by pointer. Every target is a view: it owns
// nothing and must not outlive what it points at.
#include "options/s_switch_caption.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace zefo {

class BLOCK;
class BLOCK_Optic;
class BLOCK_Wedge;
class Calibration;
class Celement;
class Compound;
class Cproj;
class Creglage;
class MATRIX;
class o_gate;
class s_slit_one;
struct DocumentSchema;
struct s_fit_variable;

// An integer value (kinds 1, 17, 24, 26, 27, 34, 42 to 45, 48, 50, 60, 62, 66, 70, 72, 74, 77).
struct IntTarget {
    std::function<int()> get;
    std::function<void(int)> set;
    // The values a file may give; the reader refuses others and keeps the value in force. limit: why the
    // highest value is the limit, for the message ("the points a degrader profile holds"); null: none.
    int lowest = -2147483647 - 1;
    int highest = 2147483647;
    const char* limit = nullptr;

    static IntTarget Of(int& value);
    static IntTarget Of(short& value);   // stored in 16 bits: -32768 to 32767 are accepted
};

// A real value (kinds 2, 36, 39 to 41, 55 to 59, 73).
struct RealTarget {
    std::function<double()> get;
    std::function<void(double)> set;

    static RealTarget Of(double& value);
};

// A text or file name (kinds 0, 23, 37, 38, 46, 61, 65, 71). get gives null when there is no text; set with
// null removes it where the owner can be without one.
struct TextTarget {
    std::function<const char*()> get;
    std::function<void(const char*)> set;
    // The characters the text holds (UTF-8 characters, other bytes one each); a longer value is cut to
    // them, never inside a character.
    std::size_t maxLength = std::string::npos;

    static TextTarget Of(std::string& text);
    static TextTarget Of(std::string& text, std::size_t maxLength);
};

// A nucleus (kind 3). The projectile itself is written with its charge state; any other nucleus with or
// without it as the charge-state switch of the options says.
struct NucleusTarget {
    Celement* nucleus = nullptr;    // not owned
    Cproj* projectile = nullptr;    // set when the nucleus is the projectile itself; not owned
    const int* chargeStates = nullptr;   // the switch [options] "Charge states"; not owned
};

// A compound ingredient (kind 10): the material and the ingredient index 0..4 of the entry's format text.
// Kinds 11, 12, 13, 32 and 47 take the material alone.
using CompoundTarget = Compound*;

// One row of a first- or second-order matrix (kind 20).
struct MatrixRowTarget {
    MATRIX* matrix = nullptr;   // not owned
    int row = 0;
};

// The high-order element count of a block (kind 63). While reading, a positive count adds the block's
// high-order section to the schema (schema and section name given), so the lines that follow are read.
struct HighOrderCountTarget {
    BLOCK_Optic* block = nullptr;       // not owned
    DocumentSchema* schema = nullptr;   // reading only; not owned
    std::string sectionName;
};

// One high-order line (kind 64): the element index written; reading appends to the block's list.
struct HighOrderLineTarget {
    BLOCK_Optic* block = nullptr;   // not owned
    int index = 0;
};

// An excitation-energy region of abrasion-fission (kind 49): cross section (mb), excitation energy (MeV) and
// a third value.
struct ExcitationRegionValues {
    double crossSection_mb = 0.0;
    double excitation_MeV = 0.0;
    double third = 0.0;
    bool operator==(const ExcitationRegionValues&) const = default;
};
struct ExcitationRegionTarget {
    std::function<ExcitationRegionValues()> get;
    std::function<void(const ExcitationRegionValues&)> set;
};

// The blocks a Monte Carlo gate refers to (kind 76): mode, RF-TOF flag and three block ids ("D2"), which the
// reader resolves to blocks once the whole file is read.
struct GateComponentValues {
    int mode = 0;
    int rfTof = 0;
    std::array<std::string, 3> ids;
    bool operator==(const GateComponentValues&) const = default;
};
struct GateComponentTarget {
    std::function<GateComponentValues()> get;
    std::function<void(const GateComponentValues&)> set;
};

using SchemaTarget = std::variant<std::monostate,       // unbound: no line written, values ignored
                                  IntTarget, RealTarget, TextTarget, NucleusTarget, Cproj*, Creglage*,
                                  s_switch_caption, CompoundTarget, Calibration*, BLOCK*, BLOCK_Optic*,
                                  BLOCK_Wedge*, s_slit_one*, MatrixRowTarget, HighOrderCountTarget,
                                  HighOrderLineTarget, ExcitationRegionTarget, o_gate*, GateComponentTarget,
                                  s_fit_variable*>;

// Whether the target is bound and of the type the value kind works on.
bool TargetFitsKind(int kind, const SchemaTarget& target);

} // namespace zefo
