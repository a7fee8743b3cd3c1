#pragma once
// Drawing routines that plots, the nuclide chart, views and printouts share, drawn through a Canvas so the
// layout can be checked without a window: filled and framed rectangles, nuclide symbols with a raised mass
// number, labels with raised and lowered parts, and the image of a dialog's texts and frames for printing.
//
// Label markup: in a label '$' switches raised text on and off and '~' switches lowered text on and off;
// neither character is drawn. Raised and lowered text is drawn in the label font's small font
// (SmallLabelFont), the rest in the label font. "m$p$c~2~" draws m, a raised p, c and a lowered 2.
//
// Every routine leaves the canvas state (font, pen, brush, alignment) as it found it.
#include "platform/Canvas.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

// Fills the rectangle with a solid colour, no outline.
void FillRectWithColor(Canvas& dc, const Rect& rect, Color color);
// A rectangle filled with fill and outlined with a solid pen of width 1 in pen.
void DrawFramedRect(Canvas& dc, const Rect& rect, Color fill, Color pen);
// The canvas mapping's viewport extent; a negative y extent means y grows upward. Always true.
bool GetViewportExtent(const Canvas& dc, Size& extent);

// Draws a nuclide text "<mass number><symbol><suffix>" ("238U", "270Hs", "12C+6") with its top at y: the
// mass number and the suffix in the small font raised by 0.1 of the normal font's height, the symbol in
// the normal font (the chart's pair: session/ChartFonts.h, whose DrawNuclideSymbol(dc, x, y, text) draws
// with the pair in force). The mass number is up to three leading characters not above '9'; the symbol is
// the next two characters when the mass number has three digits and exceeds 250, otherwise up to two
// characters not below 'A'; the suffix is up to eight further characters. Returns the x after the text.
int DrawNuclideSymbol(Canvas& dc, int x, int y, std::string_view text, const Font& normal, const Font& small);

// The font of raised and lowered label text: height times 0.75 and a positive width times 0.8, each
// truncated toward zero.
Font SmallLabelFont(const Font& font);

// Width of a label as DrawLabelledBox lays it out: the sum of the widths of its drawn characters, each
// measured alone in its own font (selected in turn; the canvas font is put back).
int LabelWidth(Canvas& dc, std::string_view text, const Font& font);

enum LabelAlignment : int { kLabelLeft = 0, kLabelCentre = 1, kLabelRight = 2 };
enum LabelClipMode : int {
    kClipNone = 0,
    kClipCharacters = 1,   // each character is drawn only when it lies inside the clip rectangle
    kClipWholeLabel = 2,   // nothing is drawn unless the whole label lies inside the clip rectangle
};

// Draws a label with markup, its top at y, in font (small parts in SmallLabelFont(font)): raised parts
// 0.07 of the small font's height toward the page top, lowered parts 0.3 of the font's height toward the
// page bottom. Alignment kLabelLeft starts at x and returns x + W (W = LabelWidth); kLabelCentre starts at
// x - e and returns x + e with e = W / 2 truncated; kLabelRight starts at x - W and returns x. Without a
// clip rectangle the clip mode counts as kClipNone. A clip test takes a character's or the label's whole
// cell: its left and right ends and its top and top plus height toward the page bottom.
int DrawLabelledBox(Canvas& dc, int x, int y, std::string_view text, const Font& font, int alignment,
                    int clipMode, const Rect* clip);

// The label shortened to width (canvas units) by "..." in place of characters from its middle, so that its
// start and its end stay; the label itself when it fits, and "" when not even "..." does. Characters are
// never cut in two. keepFileName: the label ends in a path whose file name stays whole while its folders
// give up characters (the main window's caption on a plot's date line).
std::string ShortenedToWidth(Canvas& dc, std::string_view text, const Font& font, int width,
                             bool keepFileName = false);

// The kinds of label text and the stretches of one kind: visit(run, mode) for each stretch of drawn
// characters in order, without the '$' and '~' that switch between them (empty stretches are skipped).
enum class LabelMode { Normal, Raised, Lowered };
void ForEachLabelRun(std::string_view text, const std::function<void(std::string_view, LabelMode)>& visit);

// Where DrawLabelledBox puts raised and lowered text relative to the label's top, in the canvas's units
// (its mapping decides which way is up).
struct LabelShifts {
    int raised = 0, lowered = 0;
};
LabelShifts LabelShiftsOf(Canvas& dc, const Font& font);

// The label's characters without the markup that raises and lowers them: a window title or a tooltip
// shows "42S" for "$42$S".
std::string LabelPlainText(std::string_view text);

// A rough width correction of the plot legends: the number of '$' plus a third of the number of blanks.
int EstimateLabelWidth(std::string_view text);

// The texts and frames of a dialog, in the dialog's coordinates, as a printout draws them.
struct DialogImage {
    struct Label {
        Point position;     // top left of the label control
        std::string text;
    };
    std::vector<Label> labels;
    std::vector<Rect> frames;   // outlines of the frame controls (left, top, left + width, top + height)
};

// Draws each label's text (its first 60 characters) left-aligned at its position in "MS Sans Serif" of
// height -9, then the outline of each frame, then an outer frame from (0, 0) to the largest right and
// bottom edge of the frames plus 2.
void DrawDialogImage(const DialogImage& dialog, Canvas& dc);

} // namespace zefo
