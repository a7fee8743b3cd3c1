#include "views/printout_layout.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(ListPagination, CountsPagesOfLines)
{
    struct Row { const char* what; int lines, pageHeight, step; int perPage, pages; };
    const Row rows[] = {
        {"an empty list prints one empty page", 0, 1000, 20, 50, 1},
        {"120 lines at 50 a page", 120, 1000, 20, 50, 3},
        {"100 lines at 50 a page", 100, 1000, 20, 50, 2},
        {"50 lines fill one page", 50, 1010, 20, 50, 1},
        {"fewer lines than a page", 7, 1000, 20, 50, 1},
        {"51 lines", 51, 1019, 20, 50, 2},
        {"a line higher than the page still prints one a page", 3, 100, 250, 1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ListPagination p = ListPagination::Of(row.lines, row.pageHeight, row.step);
        EXPECT_EQ(p.linesPerPage, row.perPage);
        EXPECT_EQ(p.pageCount, row.pages);
    }
    const ListPagination p = ListPagination::Of(120, 1000, 20);
    EXPECT_EQ(p.firstLineOfPage(3), 100);
    EXPECT_EQ(p.endLineOfPage(3, 120), 120);
    EXPECT_EQ(p.endLineOfPage(2, 120), 100);
    EXPECT_EQ(p.firstLineOfPage(4), p.endLineOfPage(4, 120));   // past the end: empty
}

TEST(PrintRect, TakesThePartOfThePageTheLayoutAsks)
{
    const Rect page{0, 0, 4000, 3000};
    struct Row { int layout; Rect rect; };
    const Row rows[] = {
        {0, {100, 75, 3900, 2925}},
        {1, {100, 75, 3800, 2850}},
        {2, {100, 75, 3800, 1425}},
        {3, {100, 75, 1900, 1425}},   // the upper-left quarter less the margins
        {4, {100, 75, 1900, 675}},
        {5, {100, 75, 900, 675}},
        {6, {100, 75, 3900, 2925}},
        {-1, {100, 75, 3900, 2925}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout);
        EXPECT_EQ(PrintRect(page, row.layout), row.rect);
    }
    // Divisions round toward zero, and a page away from the origin keeps its place.
    EXPECT_EQ(PrintRect({10, 20, 10 + 79, 20 + 39}, 3), (Rect{11, 20, 49, 40}));
}
