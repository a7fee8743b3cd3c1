#include "numerics/ui/dialog_image.h"

#include "platform/ui/controls.h"

#include <QWidget>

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

} // namespace zefo
