#include "dialogs/beamline/BlockMatrixModel.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/cosy_map.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"

namespace zefo {

namespace {

constexpr const char* kListingCoordinateLetters = "XTYFLD";   // x, a (theta), y, b (phi), l, d

OPTICAL_MATRIX matrixInUnits(const MATRIX& M, int units)
{
    OPTICAL_MATRIX copy(M);
    MATRIX::ConvertUnits(copy, units, kFirstOrderKind);
    return copy;
}

// "  %+-11.4e", or the blank-padded 0 of an exact zero.
std::string secondOrderListingValue(double v)
{
    return v == 0.0 ? std::string("   0         ") : StringPrintf("  %+-11.4e", v);
}

} // namespace

BlockMatrixModel::BlockMatrixModel(BLOCK_Optic& block)
    : m_block(block), m_savedFirst(block.OwnMatrix()), m_savedSecond(block.OwnSecondOrder()),
      m_savedSecondFlag(block.HasSecondOrderMatrix()), m_savedHighFlag(block.HasHighOrderElements())
{
    if (block.HasHighOrderElements())
        m_savedHigh.assign(block.HighOrderElements().begin(), block.HighOrderElements().end());
    if (block.HasLinkedMap())
        m_savedLink = block.GetLinkedMapName();
    if (const BLOCK_Optic* previous = AsOptic(PreviousOpticBlock(PreviousEnabledBlock(&block)))) {
        m_previousGlobal = matrixInUnits(previous->CumulativeMatrix(), kUnitsMillimetre);
        m_hasPrevious = true;
    }
}

OPTICAL_MATRIX BlockMatrixModel::GlobalFromLocal(const MATRIX& L) const
{
    OPTICAL_MATRIX G = MATRIX::Multiply(L, matrixInUnits(m_previousGlobal, L.GetUnits()));
    G.SetUnits(L.GetUnits());
    return G;
}

OPTICAL_MATRIX BlockMatrixModel::LocalFromGlobal(const MATRIX& G) const
{
    OPTICAL_MATRIX inverse = MATRIX::Inverse(m_previousGlobal);
    inverse.SetUnits(kUnitsMillimetre);
    OPTICAL_MATRIX L = MATRIX::Multiply(G, matrixInUnits(inverse, G.GetUnits()));
    L.SetUnits(G.GetUnits());
    return L;
}

void BlockMatrixModel::Restore()
{
    if (m_savedLink)
        m_block.SetLinkedMapName(m_savedLink->c_str());
    else
        m_block.ClearLinkedMap();
    m_block.OwnSecondOrder() = m_savedSecond;
    m_block.OwnMatrix() = m_savedFirst;
    m_block.SetSecondOrder(m_savedSecondFlag);
    m_block.SetHighOrder(m_savedHighFlag);
    HighOrderElementList& list = m_block.HighOrderElements();
    list.Flush();
    if (m_savedHighFlag)
        for (const HighOrderElement& element : m_savedHigh)
            list.AddElement(element);
    RecalculateBeamLine(m_block.Line());
}

void BlockMatrixModel::Accept(const MATRIX& L, bool secondOrder)
{
    m_block.SetSecondOrder(secondOrder);
    m_block.OwnMatrix() = matrixInUnits(L, kUnitsMillimetre);
    RecalculateBeamLine(m_block.Line());
}

OPTICAL_MATRIX BlockMatrixModel::SpectrometerMatrix(const MATRIX& L)
{
    const OPTICAL_MATRIX own = m_block.OwnMatrix();
    m_block.OwnMatrix() = matrixInUnits(L, kUnitsMillimetre);
    RecalculateBeamLine(m_block.Line());
    OPTICAL_MATRIX shown = matrixInUnits(m_block.CumulativeMatrix(), kUnitsMillimetre);
    for (BLOCK* b = NextEnabledBlock(&m_block); b; b = NextEnabledBlock(b))
        if (const BLOCK_Optic* optic = AsOptic(b))
            shown = matrixInUnits(optic->CumulativeMatrix(), kUnitsMillimetre);
    m_block.OwnMatrix() = own;
    RecalculateBeamLine(m_block.Line());
    return shown;
}

bool BlockMatrixModel::IsReadOnlyBlock(const BLOCK_Optic& block)
{
    switch (block.GetKind()) {
    case blockkind::kDrift:
        return static_cast<const BLOCK_Drift&>(block).IsPlainDrift();
    case blockkind::kRotate:
    case blockkind::kShift:
    case blockkind::kRFbuncher:
        return true;
    default:
        return false;
    }
}

bool BlockMatrixModel::IsDispersionLocked(const BLOCK_Optic& block, int row, int column)
{
    return block.GetKind() == blockkind::kDrift && column == kCoordD && (row == kCoordX || row == kCoordY);
}

std::string SecondOrderListingTitle(const BLOCK_Optic& block, bool global)
{
    return std::string("Block: \"") + block.GetName() + "\"    Matrices: \"" + (global ? "GLOBAL" : "LOCAL") + "\"";
}

std::vector<std::string> SecondOrderListing(const BLOCK_Optic& block, bool global, const MATRIX& firstOrder,
                                            int units)
{
    const std::string rule(87, '-');
    std::vector<std::string> lines;
    lines.push_back(SecondOrderListingTitle(block, global));
    lines.push_back(std::string(59, ' ') + "transport format [" + (units ? "cm" : "mm") + "-mrad]");
    lines.push_back(" ");
    lines.push_back("                        * TRANSFORM 1 *");
    lines.push_back(" ");
    for (int r = 0; r < kOpticCoordinates; ++r) {
        std::string line = StringPrintf("  %d [%c]:  ", r + 1, kListingCoordinateLetters[r]);
        for (int c = 0; c < kOpticCoordinates; ++c)
            line += secondOrderListingValue(firstOrder(r, c));
        lines.push_back(line);
    }
    lines.push_back(" ");
    lines.push_back(rule);
    lines.push_back(" ");
    lines.push_back("                        * TRANSFORM 2 *");
    lines.push_back(" ");
    const SecondOrderSet& set = global ? block.CumulativeSecondOrder() : block.OwnSecondOrder();
    for (int i = 0; i < kOpticCoordinates; ++i) {
        OPTICAL_MATRIX T = set[i];
        MATRIX::ConvertUnits(T, units, kSecondOrderKind, i);
        for (int q = 0; q < kOpticCoordinates; ++q) {
            std::string line = StringPrintf("  %d   %d:  ", i + 1, q + 1);
            for (int c = 0; c <= q; ++c)
                line += secondOrderListingValue(T(q, c));
            lines.push_back(line);
        }
        if (i < kOpticCoordinates - 1)
            lines.push_back(rule);
    }
    if (!global && block.HasHighOrderElements()) {
        lines.push_back(rule);
        lines.push_back(" ");
        lines.push_back("                        * TRANSFORM 3 and higher *");
        lines.push_back(" ");
        lines.push_back("          N   Order  Parameter   COSY        value");
        int number = 0;
        for (HighOrderElement element : block.HighOrderElements()) {
            element.ConvertUnits(units);
            const int row = element.row >= 0 && element.row < kOpticCoordinates ? element.row : 0;
            std::string line =
                StringPrintf("          %-3d  %d     %c / ", ++number, element.order, kListingCoordinateLetters[row]);
            for (int p = 0; p < kOpticCoordinates; ++p) {
                const int index = element.indices[static_cast<std::size_t>(p)];
                line += p < element.order && index >= 0 && index < kOpticCoordinates ? kListingCoordinateLetters[index]
                                                                                      : ' ';
            }
            line += StringPrintf("  %s   %+-11.4e", CosyExponentCode(element).c_str(), element.value);
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace zefo
