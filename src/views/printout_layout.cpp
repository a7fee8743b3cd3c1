#include "views/printout_layout.h"

#include <algorithm>

namespace zefo {

ListPagination ListPagination::Of(int lineCount, int pageHeight_px, int lineStep_px)
{
    ListPagination p;
    p.linesPerPage = std::max(1, lineStep_px > 0 ? pageHeight_px / lineStep_px : 1);
    p.pageCount = std::max(1, lineCount / p.linesPerPage);
    if (lineCount > p.linesPerPage && lineCount % p.linesPerPage != 0)
        ++p.pageCount;
    return p;
}

int ListPagination::endLineOfPage(int page, int lineCount) const
{
    return std::max(firstLineOfPage(page), std::min(lineCount, page * linesPerPage));
}

Rect PrintRect(const Rect& page, int layout)
{
    const int w = page.right - page.left;
    const int h = page.bottom - page.top;
    Rect r{page.left + w / 40, page.top + h / 40, page.right - w / 40, page.bottom - h / 40};
    struct Shrink { int right, bottom; };
    Shrink shrink{0, 0};
    switch (layout) {
    case 1: shrink = {w / 40, h / 40}; break;
    case 2: shrink = {w / 40, h / 2}; break;
    case 3: shrink = {w / 2, h / 2}; break;
    case 4: shrink = {w / 2, 3 * h / 4}; break;
    case 5: shrink = {3 * w / 4, 3 * h / 4}; break;
    default: break;
    }
    r.right -= shrink.right;
    r.bottom -= shrink.bottom;
    return r;
}

} // namespace zefo
