#pragma once
// What the solenoid settings dialog does without its window: it edits a working copy of one solenoid of
// the two-solenoid utility, derives the field value that is not given (B(0) from the current or the
// current from B(0)) as the user types, and refuses a coil longer than twice either half on OK.
//
// Units: lengths m, fields T, current A, MAconstant T/A.
#include "beamline/o_solenoid.h"

#include <array>

namespace zefo {

// The geometry cells of the dialog, in the order of their ids' table.
struct SolenoidGeometry {
    double FirstHalf = 0.0;
    double SecondHalf = 0.0;
    double CoilLength = 0.0;
    double EffRadius = 0.0;
    double LengthDraw = 0.0;
    double Bore = 0.0;
    double MAconstant = 0.0;
};

class SolenoidDialogModel {
public:
    static constexpr int kFieldB0 = 0;        // the field entry of B(0)
    static constexpr int kFieldCurrent = 1;   // the field entry of the current
    static constexpr const char* kGeometryText =
        "Check geometry consistency!\n\nCells: 1st and 2nd halfs,\n vs. Coil lengths";
    static constexpr const char* kGeometryCaption = "Error is the Solenoid Geometry!";

    // The working copy starts as a copy of the caller's solenoid; the caller's stays untouched.
    explicit SolenoidDialogModel(const o_solenoid& solenoid);

    o_solenoid& copy() { return m_copy; }
    const o_solenoid& copy() const { return m_copy; }

    // The last value of each field entry (index kFieldB0 or kFieldCurrent).
    double entry(int index) const { return m_entries[index == kFieldB0 ? 0 : 1]; }

    // "B(0)" (0) or "I" (1) is the given value from now on.
    void setState(int state);

    // The user typed value into the cell of index: the copy takes both entries, the value that "state"
    // marks as given stands and the other is derived. Returns the other index's value, which the dialog
    // writes into its cell (the typed cell itself is never rewritten).
    double FieldValueChanged(int index, double value);

    // The geometry cells were edited: the copy takes them and the derived field value follows them.
    // Returns the derived value (of the index that "state" does not give).
    double GeometryChanged(const SolenoidGeometry& geometry);

    SolenoidGeometry geometry() const;

    // MA = MAconstant * I (T) and the block length FirstHalf + SecondHalf (m).
    double MA() const { return m_copy.MAconstant * m_copy.Current; }
    double BlockLength() const { return m_copy.FirstHalf + m_copy.SecondHalf; }

    // False when half the coil is longer than either half of the solenoid: OK refuses then.
    bool GeometryConsistent() const;

private:
    o_solenoid m_copy;
    std::array<double, 2> m_entries{};
};

} // namespace zefo
