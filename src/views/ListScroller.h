#pragma once
// The scrolling of a text-output window in lines and character columns: units, page sizes, ranges and
// positions, computed from the display font's metrics and the client size. The window draws in client
// coordinates and applies the positions itself; only the lines of one page are drawn.
//
//     ListScroller s;
//     s.UpdateMetrics(metrics, lines.longest(), lines.count(), clientWidth, clientHeight);
//     s.scrollBy(0, s.yPage);                       // Page Down
//     for (int i = s.firstVisibleLine(); i < s.endVisibleLine(count); ++i) draw(i, s.lineTop(metrics, i));
namespace zefo {

// What the window knows of its display font, pixels.
struct ListTextMetrics {
    int extra = 0;          // spacing added after each character
    int maxCharWidth = 0;
    int charHeight = 0;     // ascent plus descent
    int leading = 0;        // external leading between lines
    bool operator==(const ListTextMetrics&) const = default;
};

struct ListScroller {
    int xUnit = 0, yUnit = 0;       // pixels of one column and of one line
    int xPage = 0, yPage = 0;       // whole columns and lines in the client area
    int xLine = 1, yLine = 1;       // columns and lines one arrow key moves
    int xRange = 0, yRange = 0;     // the largest positions
    int xPos = 0, yPos = 0;         // first column and first line shown
    int totalWidth = 0, totalHeight = 0;   // pixels of the whole text

    // Recomputes totals, units, pages and ranges for the text and the client size and clamps the positions.
    // Without lines only the totals change. Where the client holds not one whole column (line), that
    // direction keeps its previous range: there is no page to count the range in.
    void UpdateMetrics(const ListTextMetrics& metrics, int longest, int count, int clientWidth, int clientHeight);

    // Moves to a position clamped to 0..range.
    void scrollTo(int x, int y);
    void scrollBy(int dx, int dy) { scrollTo(xPos + dx, yPos + dy); }

    // Lines firstVisibleLine() up to endVisibleLine(count) (excluded) are drawn: one page from yPos.
    int firstVisibleLine() const { return yPos; }
    int endVisibleLine(int count) const;
    // Where line i's top-left lies in the client area.
    int lineTop(const ListTextMetrics& metrics, int line) const;
    int lineLeft(const ListTextMetrics& metrics) const { return metrics.extra - xPos * xUnit; }

    bool operator==(const ListScroller&) const = default;
};

} // namespace zefo
