#include "numerics/ui/dialog_image.h"

#include "platform/ui/controls.h"
#include "views/printout_layout.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace zefo {

DialogImage CollectDialogImage(const QWidget& dialog, std::span<const int> labelIds,
                               std::span<const int> moreLabelIds, std::span<const int> frameIds,
                               std::span<const int> moreFrameIds)
{
    DialogImage image;
    const auto topLeft = [&dialog](const QWidget& control) {
        const QPoint p = control.mapTo(&dialog, QPoint(0, 0));
        return Point{p.x(), p.y()};
    };
    for (std::span<const int> ids : {labelIds, moreLabelIds})
        for (int id : ids)
            if (const QWidget* control = FindControl(&dialog, id))
                image.labels.push_back({topLeft(*control), CellText(&dialog, id)});
    for (std::span<const int> ids : {frameIds, moreFrameIds})
        for (int id : ids)
            if (const QWidget* control = FindControl(&dialog, id)) {
                const Point p = topLeft(*control);
                image.frames.push_back({p.x, p.y, p.x + control->width(), p.y + control->height()});
            }
    return image;
}

void DrawDialogImage(const QWidget& dialog, Canvas& dc, std::span<const int> labelIds,
                     std::span<const int> moreLabelIds, std::span<const int> frameIds,
                     std::span<const int> moreFrameIds)
{
    DrawDialogImage(CollectDialogImage(dialog, labelIds, moreLabelIds, frameIds, moreFrameIds), dc);
}

void PaintControlsForPrint(const QWidget& dialog, Canvas& dc, std::span<const int> valueIds,
                           std::span<const int> labelIds, std::span<const int> frameIds,
                           std::span<const int> moreFrameIds)
{
    DrawDialogImage(dialog, dc, valueIds, labelIds, frameIds, moreFrameIds);
}

DialogImagePrintout::DialogImagePrintout(const QWidget& dialog, int layout, std::function<void(Canvas&)> paint)
    : Printout("Calculation"), m_dialog(dialog), m_layout(layout), m_paint(std::move(paint))
{
}

void DialogImagePrintout::printPage(int page, Canvas& dc, const PageInfo& info)
{
    if (page != 1)
        return;
    const Rect rect = PrintRect({0, 0, info.width_px, info.height_px}, m_layout);
    const int w = std::max(1, m_dialog.width()), h = std::max(1, m_dialog.height());
    const double scale = std::min(double(rect.right - rect.left) / w, double(rect.bottom - rect.top) / h);
    const CanvasState saved = dc.state();
    Mapping mapping;
    mapping.windowExt = {w, h};
    mapping.viewportOrg = {rect.left, rect.top};
    mapping.viewportExt = {static_cast<int>(w * scale), static_cast<int>(h * scale)};
    dc.setMapping(mapping);
    dc.setClipRect({0, 0, w, h});
    m_paint(dc);
    dc.setState(saved);
}

} // namespace zefo
