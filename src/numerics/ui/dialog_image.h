#pragma once
// The printed image of a dialog: the texts of its label controls and the outlines of its frame controls,
// taken from the live widgets by control id and drawn with DrawDialogImage (numerics/drawing.h).
//
//     const int labels[] = {9950, 9951}, frames[] = {9974};
//     DrawDialogImage(*this, dc, labels, {}, frames, {});     // in a printout's paint
#include "platform/drawing.h"
#include "platform/ui/printing.h"

#include <functional>
#include <span>

class QWidget;

namespace zefo {

// Labels and frames of dialog in its own coordinates. Ids without a control are skipped; a label's text is
// that of a label, button, edit cell or combo box; a frame is the control's rectangle.
DialogImage CollectDialogImage(const QWidget& dialog, std::span<const int> labelIds,
                               std::span<const int> moreLabelIds, std::span<const int> frameIds,
                               std::span<const int> moreFrameIds);

// CollectDialogImage, then DrawDialogImage on dc.
void DrawDialogImage(const QWidget& dialog, Canvas& dc, std::span<const int> labelIds,
                     std::span<const int> moreLabelIds, std::span<const int> frameIds,
                     std::span<const int> moreFrameIds);

// The dialog as a printout draws it: the current texts of the value cells and the labels at their places,
// the outlines of the frames and of the further frames, and a rectangle around them all (DrawDialogImage).
void PaintControlsForPrint(const QWidget& dialog, Canvas& dc, std::span<const int> valueIds,
                           std::span<const int> labelIds, std::span<const int> frameIds,
                           std::span<const int> moreFrameIds = {});

// A one-page printout of a dialog: paint draws the dialog in its own coordinates (0..width, 0..height),
// scaled into the part of the page that PrintRect gives for layout, one scale both ways.
class DialogImagePrintout : public Printout {
public:
    DialogImagePrintout(const QWidget& dialog, int layout, std::function<void(Canvas&)> paint);
    void printPage(int page, Canvas& dc, const PageInfo& info) override;

private:
    const QWidget& m_dialog;
    int m_layout;
    std::function<void(Canvas&)> m_paint;
};

} // namespace zefo
