#pragma once
// Page layout of printouts: how a list of text lines falls into pages, and which part of a page a printed
// window takes.
#include "platform/Canvas.h"

namespace zefo {

struct ListPagination {
    int linesPerPage = 1;
    int pageCount = 1;

    // For lineCount lines of lineStep_px each on pages pageHeight_px high: max(1, height / step) lines a
    // page; at least one page (an empty list prints one empty page).
    static ListPagination Of(int lineCount, int pageHeight_px, int lineStep_px);

    // Page page's lines (page from 1): first..end-1 of lineCount; empty past the last line.
    int firstLineOfPage(int page) const { return linesPerPage * (page - 1); }
    int endLineOfPage(int page, int lineCount) const;

    bool operator==(const ListPagination&) const = default;
};

// The part of a page (device units, y down) that a printed window takes: the page less a margin of a
// fortieth of its width at the left and right and of its height at the top and bottom, then shrunk from
// the right and bottom by the layout: 1 another fortieth each way (full page), 2 a fortieth and half the
// height (upper half), 3 half and half (upper-left quarter), 4 half the width and three quarters of the
// height, 5 three quarters each way; 0 or any other value nothing more. Integer divisions.
Rect PrintRect(const Rect& page, int layout);

} // namespace zefo
