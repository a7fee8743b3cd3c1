/*
 * Prints a fitting constraint as text and finds the second-order matrix element it refers to.
 * Three-digit codes are split into 0-based indices and checked before they reach the line's
 * cumulative set. ElementValue converts a copy of the term, while ElementPointer converts the
 * stored term and hands out an address inside it.
 */
#include "beamline/BLOCK_Fit.h"

#include "base/number_text.h"

#include <algorithm>

namespace zefo {

namespace {
constexpr char kBeamSizeLetters[] = "XTYPLDR";
constexpr char kOperandCharacters[] = "=><";
} // namespace

BLOCK_Fit::BLOCK_Fit(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(blockkind::kFit, name, insertAfter, line)
{
    SetCategory(blockcategory::kOptic);
    StopCutting(true);
}

std::string BLOCK_Fit::ConstraintText() const
{
    std::string text = m_active == 0 ? "//  " : "";
    // Code 8 prints as R23, since 8 / 6 + 1 = 2 and 8 % 6 + 1 = 3.
    if (m_constraint < kFirstBeamSize)
        text += StringPrintf("R%d%d", m_constraint / 6 + 1, m_constraint % 6 + 1);
    else if (m_constraint < kFirstSecondOrder)
        text += StringPrintf("s %c", kBeamSizeLetters[m_constraint - kFirstBeamSize]);
    else
        text += StringPrintf("T%d", m_secOrder);
    // An operand outside the three known ones is shown as such rather than read past the table.
    const char operand = m_operand >= 0 && m_operand < 3 ? kOperandCharacters[m_operand] : '?';
    text += StringPrintf(" %c %g", operand, m_value);
    return text;
}

int BLOCK_Fit::ElementIndex(int part, int code) const
{
    if (code == 0)
        code = m_secOrder;
    // Code 126 splits into 0, 1 and 5. A digit 0 becomes -1, which elementIndices rejects.
    switch (part) {
    case 1: return code / 100 - 1;
    case 2: return code / 10 % 10 - 1;
    case 3: return code % 10 - 1;
    default: return 0;
    }
}

void BLOCK_Fit::SetElement(int i, int j, int k)
{
    // The 111 raises each index to a digit from 1: i = 0, j = 5, k = 1 gives 10 + 5 + 111 = 126.
    m_secOrder = 100 * i + 10 * std::min(j, k) + std::max(j, k) + 111;
}

bool BLOCK_Fit::elementIndices(int code, int& i, int& j, int& k) const
{
    i = ElementIndex(1, code);
    j = ElementIndex(2, code);
    k = ElementIndex(3, code);
    const auto valid = [](int c) { return c >= 0 && c < kOpticCoordinates; };
    return valid(i) && valid(j) && valid(k);
}

double BLOCK_Fit::ElementValue(int unit, int code) const
{
    int i = 0, j = 0, k = 0;
    if (!elementIndices(code, i, j, k))
        return 0.0;
    OPTICAL_MATRIX term = CumulativeSecondOrder()[i];
    MATRIX::ConvertUnits(term, unit, kSecondOrderKind, i);
    return term(std::max(j, k), std::min(j, k));
}

const double* BLOCK_Fit::ElementPointer(int code)
{
    int i = 0, j = 0, k = 0;
    if (!elementIndices(code, i, j, k))
        return nullptr;
    // A reference, unlike in ElementValue, because the returned address must outlive this call.
    OPTICAL_MATRIX& term = CumulativeSecondOrder()[i];
    MATRIX::ConvertUnits(term, kUnitsMillimetre, kSecondOrderKind, i);
    return &term(std::max(j, k), std::min(j, k));
}

double BLOCK_Fit::GetRigidity() { return RigidityAtOwnChargeState(); }

} // namespace zefo
