#pragma once
// One solenoid: a coil of finite length and effective radius inside a longer body, with an optional coaxial
// electrode. Along the system axis the solenoid occupies FirstHalf + SecondHalf from its offset (its start
// within a system of solenoids); the coil, CoilLength long, is centred FirstHalf behind the start.
//
// The field is given either by the field at the coil centre (BfieldMax, "state" 0) or by the current
// ("state" 1); ComputeField derives the other from the field per unit current of an infinitely long coil.
// Here B_inf is half the field of that infinitely long coil: the on-axis field of the finite coil is
// B_inf (m / sqrt(R^2 + m^2) - n / sqrt(R^2 + n^2)) with m, n the distances to the coil ends, so that the
// centre field is B_inf L / sqrt(R^2 + L^2 / 4).
//
// Units: lengths and positions m, fields T, current A, MAconstant T/A.
#include "beamline/o_electrode.h"
#include "numerics/OPTICAL_MATRIX.h"

namespace zefo {

class o_solenoid {
public:
    // The defaults below, then ComputeField.
    o_solenoid();
    o_solenoid(const o_solenoid& other);
    o_solenoid& operator=(const o_solenoid& other);
    ~o_solenoid();

    // Every setting and the matrix of the other, then ComputeField.
    void Assign(const o_solenoid& other);

    // Brings the derived values up to date: coil start, electrode span, B_inf and the field or the
    // current (whichever "state" does not give); limits CoilLength to at least 0.001 m and MAconstant to at
    // least 1e-10.
    void ComputeField();

    double GetTotalLength() const { return FirstHalf + SecondHalf; }
    // The offset with the flag, else 0: positions in the system or in the solenoid's own frame.
    double OffsetIf(bool withOffset) const { return withOffset ? Offset : 0.0; }
    double CoilStartPosition(bool withOffset) const;
    double CoilEndPosition(bool withOffset) const;

    // The named places along the axis, each with the offset when withOffset is set. x0 is OffsetIf (the
    // solenoid's start); x1L and x1R lie 1 mm before and after the coil start (neither before the
    // solenoid's start), x2L and x2R 1 mm before and after the coil end, xC at the coil centre and xF at the
    // solenoid's end. The getter of x1R is CoilStartInside: CoilStart is the stored start of the field.
    double CoilStartOutside(bool withOffset) const;   // x1L
    double CoilStartInside(bool withOffset) const;    // x1R
    double Centre(bool withOffset) const;             // xC
    double CoilEnd(bool withOffset) const;            // x2L
    double CoilEndOutside(bool withOffset) const;     // x2R
    double BlockEnd(bool withOffset) const;           // xF
    // The place by its index in the order x0, x1L, x1R, xC, x2L, x2R, xF (kPlaceCount of them); the
    // solenoid's end for an index outside.
    static constexpr int kPlaceCount = 7;
    double Place(int index, bool withOffset) const;
    // Whether the place of that index lies in the coil region (x1L .. x2R).
    static bool PlaceInCoil(int index) { return index >= 1 && index <= 5; }

    // Adds multiplier times the field (T) at position z along the system axis and distance r from it (m):
    // the on-axis field of a finite current sheet with its off-axis expansion to third order in r. r is
    // limited to the coil radius.
    void AddField(double z_m, double r_m, double& Bz_T, double& Br_T, double multiplier) const;

    bool UseSolenoid = true;
    int Direct = 1;                 // field direction: a multiplier of the field
    o_electrode electrode;
    double Current = 59.0;          // A
    double BfieldMax = 2.0;         // T, at the coil centre
    int state = 0;                  // 1: the current is given, 0: the field is given
    double Bore = 0.2;              // m
    double CoilLength = 0.5944;     // m
    double EffRadius = 0.21;        // m, the effective coil radius
    double B_inf = 0.0;             // T, derived
    double FirstHalf = 0.2972;      // m, from the solenoid's start to the coil centre
    double SecondHalf = 0.2972;     // m, from the coil centre to the solenoid's end
    double Offset = 0.0;            // m, the solenoid's start within a system of solenoids
    double CoilStart = 0.0;         // m, derived: Offset + max(FirstHalf - CoilLength / 2, 0)
    double LengthDraw = 0.6;        // m, the length drawn
    double MAconstant = 0.03618;    // T/A: B_inf per unit current
    bool UseGas = false;
    OPTICAL_MATRIX matrix;          // of the last SolenoidTransferMatrixOrder

private:
    void copySettings(const o_solenoid& other);
};

} // namespace zefo
