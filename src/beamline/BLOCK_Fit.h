#pragma once
// A fitting constraint at a place of the line (kind 17): the optics fit drives the first-order element,
// beam size or second-order element it names towards its value. It changes nothing in the beam and cuts
// nothing.
//
// Constraint codes: 0-35 the first-order element R(i, j), i = code / 6 + 1, j = code mod 6 + 1; 36-42 a
// beam size, one letter of "XTYPLDR"; 43 and above the second-order element of the three-digit code
// "SecOrder" = ijk (digits 1-6, j <= k): the term of output i in inputs j and k.
#include "beamline/BLOCK_Optic.h"

#include <string>

namespace zefo {

class BLOCK_Fit : public BLOCK_Optic {
public:
    enum Operand : int { kEqual = 0, kGreater = 1, kLess = 2 };
    static constexpr int kFirstBeamSize = 36;
    static constexpr int kFirstSecondOrder = 43;

    BLOCK_Fit(const char* name, BLOCK* insertAfter, BeamLine& line);

    int GetConstraint() const { return m_constraint; }
    void SetConstraint(int constraint) { m_constraint = constraint; }
    int GetOperand() const { return m_operand; }
    void SetOperand(int operand) { m_operand = operand; }
    bool IsActive() const { return m_active != 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }
    int GetSecondOrderCode() const { return m_secOrder; }
    void SetSecondOrderCode(int code) { m_secOrder = code; }
    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    double GetPrecision() const { return m_precision; }
    void SetPrecision(double precision) { m_precision = precision; }

    // "R22 = 0.5", "s X > 2", "T126 < 0.01"; an inactive constraint behind "//  ".
    std::string ConstraintText() const;
    // Digit part (1 hundreds, 2 tens, 3 units) of the code, less 1: a 0-based coordinate. Code 0 stands for
    // the block's own code; other parts give 0.
    int ElementIndex(int part, int code) const;
    // The code of output i in inputs j and k (0-based, either order).
    void SetElement(int i, int j, int k);
    // The line's second-order element of the code (0: the block's) at this block, in the units flag; 0 for
    // a code whose digits are not 1-6.
    double ElementValue(int unit, int code) const;
    // Where the optics fit reads that element after each evaluation (the cumulative set brought to unit 0
    // first); null for a code whose digits are not 1-6.
    const double* ElementPointer(int code);

    void SetMatrixMode(int) override {}
    double GetRigidity() override;

private:
    // The three 0-based indices of the code, false when a digit is outside 1-6.
    bool elementIndices(int code, int& i, int& j, int& k) const;

    int m_constraint = 1;
    int m_operand = kEqual;
    int m_active = 1;
    int m_secOrder = 111;
    double m_value = 0.0;
    double m_precision = 0.001;
};

} // namespace zefo
