#pragma once
// The texts a drawing routine puts on the screen, with the device rectangle each character takes in the
// installed fonts: for the checks that texts do not run into each other, under a button or off the
// window. The label writer draws a label character by character, so the characters of one label are
// joined again into runs (neighbours on one line, drawn one after the other) for the messages.
//
//     const PaintedTexts texts = PaintTexts(QSize(1366, 768), [&](Canvas& dc) { window.PaintWindow(dc, ...); });
//     EXPECT_EQ(Describe(texts.Overlaps()), "");
//     EXPECT_EQ(Describe(texts.Outside(QRect(0, 0, 1366, 768))), "");
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zefo {
class Canvas;
class PlotWindowModel;
struct PlotWindowPaint;
}

namespace zefo::test {

struct PaintedRun {
    std::string text;
    QRect box;          // the union of its characters' cells, device pixels
    QColor colour;
    bool turned = false;   // drawn along a turned font (a y-axis title)
};

// A straight line drawn (a line or one piece of a polyline), in device pixels, with its pen's colour.
struct PaintedLine {
    QPoint from, to;
    QColor colour;
};

struct TextClash {
    PaintedRun first, second;
};

struct PaintedTexts {
    QImage image;                           // what was drawn, on white
    std::vector<PaintedRun> characters;     // every drawn text, in drawing order
    std::vector<PaintedRun> runs;           // the characters joined into runs
    std::vector<std::size_t> runOf;         // the run of each character
    std::vector<PaintedLine> lines;         // every line drawn (curves, axes, frames), in drawing order

    // The runs that contain text (whole run text, first found).
    const PaintedRun* Find(const std::string& text) const;
    // Pairs of runs whose characters overlap: cells are taken without the font's leading and descenders (the
    // inner 60 % of their height) and a pixel less at the sides, so that lines set closer than a font's
    // height (as the window's corner texts are) do not count.
    std::vector<TextClash> Overlaps() const;
    // Runs that reach outside area.
    std::vector<PaintedRun> Outside(const QRect& area) const;
    // Runs whose characters reach into area.
    std::vector<PaintedRun> Within(const QRect& area) const;
    // The lines that pass through the ink of run (its characters' bodies, as Overlaps takes them) and whose
    // colour is.
    std::vector<PaintedLine> LinesThrough(const PaintedRun& run, const std::function<bool(const QColor&)>& is) const;
};

// Runs paint on a Qt canvas over a white image of size and records every text it draws.
PaintedTexts PaintTexts(QSize size, const std::function<void(Canvas&)>& paint);

// A full paint of a plot window (its texts, then its plots) at size, as the window's own paint does it.
PaintedTexts PaintTexts(PlotWindowModel& window, QSize size, const PlotWindowPaint& paint);

// Readable lists for test messages; empty when there is nothing.
std::string Describe(const std::vector<TextClash>& clashes);
std::string Describe(const std::vector<PaintedRun>& runs);

} // namespace zefo::test
