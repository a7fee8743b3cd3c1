#include "views/scheme_hit_test.h"

#include "beamline/BLOCK.h"
#include "beamline/block_kinds.h"
#include "views/SchemeFit.h"

#include <algorithm>
#include <array>

namespace zefo {

namespace {

bool PicksWholeRect(int kind)
{
    return kind == blockkind::kDipole || kind == blockkind::kElecDip || kind == blockkind::kGasFS ||
           kind == blockkind::kCompDip || kind == blockkind::kShift;
}

// One side of the shrunken test rectangle: the middle -/+ 2 inside [low, high], at least one pixel.
void Shrink(int low, int high, int& from, int& to)
{
    const int middle = (low + high) / 2;
    from = std::max(low, middle - 2);
    to = std::min(high, middle + 2);
    if (to <= from)
        to = from + 1;
}

// The block dialogs by kind (-1: opened by the main window).
struct KindDialog {
    int resource, mode;
    const char* name;
};
constexpr std::array<KindDialog, blockkind::kCount> kKindDialogs = {{
    {-1, 0, ""},                  // target: command 18843
    {-1, 0, ""},                  // stripper: command 18844
    {11033, 0, "TWedgeDlg"},
    {11034, 0, "TMatDlg"},
    {11034, 1, "TMatDlg"},        // Faraday cup
    {18507, 0, "TBrhoDlg"},
    {18512, 0, "TWienDlg"},
    {18508, 0, "TDriftDlg"},
    {18509, 0, "TRotateDlg"},
    {1091, 0, "TShiftDlg"},
    {18510, 0, "TElecDipoleDlg"},
    {18511, 0, "TGNSDlg"},
    {18513, 0, "TD6Dlg"},
    {18514, 0, "TKickerDlg"},
    {18520, 0, "TBuncherDlg"},
    {18515, 0, "TSolDlg"},
    {18516, 0, "TDelayDlg"},
    {18525, 0, "TFitDlg"},
}};

} // namespace

bool SchemeRectHolds(const Rect& rect, Point point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

Rect SchemeTestRect(const Rect& rect, int kind)
{
    if (PicksWholeRect(kind))
        return rect;
    Rect test;
    Shrink(rect.left, rect.right, test.left, test.right);
    Shrink(rect.top, rect.bottom, test.top, test.bottom);
    return test;
}

BLOCK* SchemeBlockAt(BLOCK* first, Point point)
{
    for (BLOCK* block = first; block; block = NextSchemeBlock(block))
        if (SchemeRectHolds(SchemeTestRect(block->SchemeRect(), block->GetKind()), point))
            return block;
    return nullptr;
}

std::vector<BLOCK*> HighlightSchemeBlock(BLOCK* first, Point point)
{
    const BLOCK* under = SchemeBlockAt(first, point);
    std::vector<BLOCK*> changed;
    for (BLOCK* block = first; block; block = NextSchemeBlock(block)) {
        const bool on = block == under;
        if (block->IsSchemeHighlighted() != on) {
            block->SetSchemeHighlight(on);
            changed.push_back(block);
        }
    }
    return changed;
}

BLOCK* SchemeClickedBlock(BLOCK* first, Point point)
{
    for (BLOCK* block = first; block; block = NextSchemeBlock(block))
        if (block->IsSchemeHighlighted() && SchemeRectHolds(block->SchemeRect(), point))
            return block;
    return nullptr;
}

std::optional<SchemeBlockDialog> SchemeBlockDialogOf(int kind)
{
    if (!IsValidBlockKind(kind))
        return std::nullopt;
    const KindDialog& d = kKindDialogs[static_cast<std::size_t>(kind)];
    if (d.resource < 0)
        return std::nullopt;
    return SchemeBlockDialog{d.resource, d.mode, d.name};
}

} // namespace zefo
