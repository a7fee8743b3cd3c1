/*
 * Lays out and paints a window of several plots with its title, labels, side texts and date line.
 * Everything is placed in a logical space of 1000 by 1000 units with y upwards, using the font
 * heights and line unit that ResizeTexts leaves behind. PaintWindow draws the texts at the top
 * first, then the plots in a vertically compressed copy of that space, and the date line last. A
 * light repaint draws the plots alone. CreatePlots replaces all plots and derives from the options
 * the modes that the charge-state texts later report.
 */
#include "plot/PlotWindowModel.h"

#include "options/Options.h"
#include "platform/drawing.h"
#include "plot/TMyPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zefo {

namespace {

using palette::kLightRed;
using palette::kLightBlue;
using palette::kLightMagenta;
constexpr Color kGrey{128, 128, 128};
constexpr Color kGreen{32, 136, 32};

constexpr int kLeftStrip = 25;   // device pixels left of the window space
constexpr const char* kContourHint = "Left mouse button - add new point;  Right mouse button - close contour";
constexpr const char* kBusyText = " Be patient, I'm working ....";

// Draws texts in a colour and puts the canvas's text colour back afterwards.
class TextColorScope {
public:
    // The old colour is read in the initializer list, before the body sets the new one.
    TextColorScope(Canvas& dc, Color color) : m_dc(dc), m_saved(dc.state().textColor) { dc.setTextColor(color); }
    ~TextColorScope() { m_dc.setTextColor(m_saved); }
    // A copy would put the saved colour back a second time, at the end of its own life.
    TextColorScope(const TextColorScope&) = delete;
    TextColorScope& operator=(const TextColorScope&) = delete;
private:
    Canvas& m_dc;
    Color m_saved;
};

} // namespace

// For these kinds the constructor disables the projection and contour commands, and ResizeTexts
// places a run button.
bool IsSimulationGraphKind(int kind) { return kind == kGraphIdentification || (kind >= 26 && kind <= 30); }

const char* MechanismDisplayName(int mechanism)
{
    static constexpr const char* kNames[] = {
        "Projectile Fragmentation",  "Fusion -> Residual",         "Fusion -> Fission",
        "Coulomb fission",           "Abrasion-Fission (Low Ex)",  "Abrasion-Fission (Mid Ex)",
        "Abrasion-Fission (High Ex)", "Two body reaction",         "ISOL method",
        "Secondary Target ~1",       "Secondary Target ~2",        "Secondary Target ~3",
    };
    // An index outside the table gives an empty string, not null, so the result can go straight
    // into a std::string.
    return mechanism >= 0 && mechanism < 12 ? kNames[mechanism] : "";
}

PlotWindowModel::PlotWindowModel(int kind, int displayMode, int defaultTextSize)
    : kind(kind), displayMode(displayMode), fontSize(defaultTextSize)
{
    if (IsSimulationGraphKind(kind))
        m_disabledToolCommands = {kCmProjection, kCmContour};
}

PlotWindowModel::~PlotWindowModel() = default;

void PlotWindowModel::SetPlotTitle(const char* text)
{
    // Null keeps the present title, whereas a null text in SetLabel removes the label.
    if (text)
        plotTitle = text;
}

const std::string* PlotWindowModel::SetLabel(const char* text, int index)
{
    if (index < 0 || index > 2)
        return nullptr;
    auto& label = labels[static_cast<std::size_t>(index)];
    if (text)
        label = text;
    else
        label.reset();
    // The pointer leads into the model's own label, so it holds only until that label is set again
    // or removed.
    return label ? &*label : nullptr;
}

const std::string* PlotWindowModel::GetLabel(int index) const
{
    if (index < 0 || index > 2)
        return nullptr;
    const auto& label = labels[static_cast<std::size_t>(index)];
    return label ? &*label : nullptr;
}

void PlotWindowModel::SetBlockLabelName(const char* name)
{
    if (!name) {
        blockLabel.reset();
        return;
    }
    // The label was built in a buffer of 200 characters: the quotes and at most 197 of the name.
    std::string label(1, '"');
    // strnlen looks at no more than 197 characters: a name of 300 gives a label of 199 with its
    // quotes.
    label.append(name, strnlen(name, 197));
    label += '"';
    blockLabel = std::move(label);
}

int PlotWindowModel::CreatePlots(int count, bool withChargeTexts, const Options& options, const LineSetup* setup)
{
    DeletePlots();
    // A negative count leaves the window without plots, the old ones being deleted already.
    count = std::max(count, 0);
    if (count > 6) {
        // The search keeps an id from being listed twice when plots are created again.
        for (const int id : {kCmSaveAsText, kCmAxisScales, kCmStatistics})
            if (std::find(m_disabledToolCommands.begin(), m_disabledToolCommands.end(), id) ==
                m_disabledToolCommands.end())
                m_disabledToolCommands.push_back(id);
    }
    chargeTexts = withChargeTexts;
    const s_option& option = options.option;
    chargeStateMode = option.Plots_ChargeStates;
    // With charge texts in display mode 2 the summed mode 2 is shown as the separate mode 1; the
    // reaction mode below follows the same rule.
    if (chargeStateMode == 2 && chargeTexts && displayMode == 2)
        chargeStateMode = 1;
    // Comes after the adjustment above so that switched-off charge states win over either mode.
    if (option.Display_ChargeState == 0)
        chargeStateMode = 3;
    reactionMode = option.Plots_Reaction;
    if (reactionMode == 2 && chargeTexts && displayMode == 2)
        reactionMode = 1;

    for (int i = 0; i < count; ++i) {
        auto plot = setup ? std::make_unique<TMyPlot>(options, *setup) : std::make_unique<TMyPlot>(options);
        plot->lineWidthFactor = options.DefaultPlotLineWidthFactor;
        // The condition groups as (displayMode == 2 && chargeStateMode != 0), and it tests the
        // mode after the adjustments above. In that case the plot's selection is off even if
        // charge texts are wanted.
        plot->fragmentSelection = displayMode == 2 && chargeStateMode != 0 ? false : chargeTexts;
        plots.push_back(std::move(plot));
    }
    return plotCount();
}

void PlotWindowModel::DeletePlots() { plots.clear(); }

int PlotWindowModel::VisiblePlotCount() const
{
    return static_cast<int>(std::count_if(plots.begin(), plots.end(), [](const auto& p) { return p->visible; }));
}

bool PlotWindowModel::ToolCommandEnabled(int id) const
{
    return std::find(m_disabledToolCommands.begin(), m_disabledToolCommands.end(), id) ==
           m_disabledToolCommands.end();
}

void PlotWindowModel::ResizeTexts(int width, int height, bool printing, int defaultTextSize)
{
    if (width > 0) {
        paintWidth = width;
        paintHeight = height;
        // The larger of the two shares counts, but never more than the default size. On screen 200
        // by 150 pixels give 10 and 10, so a default of 14 shrinks to 10, while 800 by 600 give 40
        // and the default stays.
        const int a = printing ? width / 25 : width / 20;
        const int b = printing ? height / 20 : height / 15;
        // 1 for heights below 250 pixels, 2 from there on.
        lineUnit = std::min(height / 250 + 1, 2);
        fontSize = std::min(defaultTextSize, std::max(a, b));
    } else {
        fontSize = defaultTextSize;
    }
    // Counts visible plots only, so the texts have to be resized again after a plot is shown or
    // hidden.
    const bool small = VisiblePlotCount() >= 3;
    // Multiplying before the integer division loses less to rounding: a fontSize of 16 gives
    // heights 8, 20 and 12, or 6, 16 and 10 with three or more visible plots.
    smallFont.height = (small ? 3 : 4) * fontSize / 8;
    titleFont.height = (small ? 8 : 10) * fontSize / 8;
    labelFont.height = (small ? 5 : 6) * fontSize / 8;
    // Device pixels at the top right: a width of 800 and a bitmap 40 wide give 757 to 796. Without
    // a bitmap size the rectangle stays as it was.
    if (IsSimulationGraphKind(kind) && runBitmapSize.cx > 0 && width > 0)
        runButtonRect = {width - runBitmapSize.cx - 3, 1, width - 4, runBitmapSize.cy};
}

int PlotWindowModel::PlotSpaceExtent() const
{
    // The height left under the title and three label lines. With lineUnit 2, title 20 and labels
    // 12 it is 936, so the extent is 1000000 / 936 = 1068, and 1000 units of plot space then cover
    // about 936 of the window's. Fonts that leave no room fall back to the uncompressed 1000.
    const int below = 1000 - 4 * lineUnit - titleFont.height - 3 * labelFont.height;
    return below > 0 ? 1000000 / below : 1000;
}

void PlotWindowModel::PaintWindow(Canvas& dc, const Rect& rect, const PlotWindowPaint& paint)
{
    // A light repaint relies on texts already drawn, so the first paint has to be a full one.
    if (!paintedOnce)
        lightRepaint = false;
    paintWidth = rect.right - rect.left - kLeftStrip;
    paintHeight = rect.bottom - rect.top;
    // Returns before dc.save(), so there is nothing to restore, and paintedOnce is left alone so
    // that the next paint is still judged correctly.
    if (paintWidth <= 0 || paintHeight <= 0)
        return;

    dc.save();
    dc.setBackgroundTransparent(true);
    const double sx = paintWidth * 0.001, sy = paintHeight * 0.001;
    Mapping window;
    window.windowExt = {1000, 1000};
    // plotArea is in thousandths of the paint area. The negative height, with the origin at the
    // bottom edge, makes logical y grow upwards.
    window.viewportExt = {static_cast<int>((plotArea.right - plotArea.left) * sx),
                          -static_cast<int>((plotArea.bottom - plotArea.top) * sy)};
    window.viewportOrg = {rect.left + static_cast<int>(plotArea.left * sx) + kLeftStrip,
                          rect.top + static_cast<int>(plotArea.bottom * sy)};
    dc.setMapping(window);

    const bool full = !lightRepaint;
    if (full) {
        // The neighbours are measured through the canvas's mapping, so the window mapping must be
        // set by now.
        DrawTitleAndLabels(dc, TitleBlockNeighbours(dc, paint));
        DrawBlockLabel(dc);
        if (chargeTexts && paint.option)
            DrawChargeStateTexts(dc, *paint.option);
        if (busy)
            DrawBusyText(dc);
    }

    // Only the vertical extent differs, so x positions and the bottom edge agree in both mappings.
    Mapping plotsSpace = window;
    plotsSpace.windowExt.cy = PlotSpaceExtent();
    dc.setMapping(plotsSpace);
    PlotPaintSettings settings;
    settings.printing = paint.printing;
    // The window mapping is passed along because the canvas already holds that of the plots.
    settings.dateLineOnDevice = DateLineOnDevice(dc, window, paint.now);
    settings.cursorReadOut = paint.cursorReadOut && !paint.printing;   // no read-out on a printed page
    settings.chartBackground = Color::fromColorRef(paint.chartBackground);
    if (paint.option)
        settings.yTitleEscapement = YTitleEscapement(*paint.option, paint.printing);
    const bool smallText = VisiblePlotCount() >= 3;
    for (const auto& plot : plots)
        plot->Paint(dc, fontSize, lineUnit, lightRepaint, smallText, settings);
    // The date line last: its caption ends before the x-axis titles the plots wrote beside it.
    if (full) {
        // The date line is laid out in window units, so the uncompressed mapping comes back first.
        dc.setMapping(window);
        DrawDateLine(dc, paint.mainCaption, paint.now);
    }

    dc.restore();
    // A light repaint is good for one paint; the next is full unless it is asked for again.
    lightRepaint = false;
    pictureValid = true;
    paintedOnce = true;
}

void PlotWindowModel::DrawTitleAndLabels(Canvas& dc, const std::vector<Rect>& beside)
{
    int y = 1000 - lineUnit;
    {
        TextColorScope color(dc, kLightMagenta);
        drawFitted(dc, y, plotTitle, titleFont, beside);
    }
    y -= titleFont.height + lineUnit;
    for (int i = 0; i < 3; ++i) {
        // While a contour is edited the hint takes the third line, even if that label is set.
        const bool hint = i == 2 && contourEditing;
        const auto& label = labels[static_cast<std::size_t>(i)];
        if (hint || label) {
            TextColorScope color(dc, hint ? kLightRed : kLightBlue);
            drawFitted(dc, y, hint ? kContourHint : *label, labelFont, beside);
        }
        // Moves down for a missing label too, so each label keeps its own line.
        y -= labelFont.height + lineUnit;
    }
}

void PlotWindowModel::drawFitted(Canvas& dc, int y, const std::string& text, const Font& font,
                                 const std::vector<Rect>& beside)
{
    constexpr int kCentre = 550;
    const int gap = std::max(1, smallFont.height / 2);
    int left = lineUnit, right = 1000 - lineUnit;
    for (const Rect& r : beside) {
        // y runs upwards, so a rectangle's top is larger than its bottom; the text line covers y -
        // font.height to y.
        if (!(r.bottom < y && r.top > y - font.height))
            continue;   // not on this line
        // A neighbour starting at or beyond the centre limits the right side, any other the left,
        // each with half a small text height between.
        if (r.left >= kCentre)
            right = std::min(right, r.left - gap);
        else
            left = std::max(left, r.right + gap);
    }
    const int room = right - left;
    if (room <= 0)
        return;
    Font f = font;
    std::string shown = text;
    int width = LabelWidth(dc, shown, f);
    if (width > room) {
        // Shrinking stops at 0.6. For a text 800 wide, a room of 600 gives 0.75 and usually fits,
        // but a room of 300 gives 0.6 and about 480, which must then be shortened.
        const double factor = std::max(0.6, double(room) / width);
        f.height = static_cast<int>(f.height * factor);
        f.width = static_cast<int>(f.width * factor);
        // Measured again, since the truncated font sizes need not scale the width by exactly the
        // factor.
        width = LabelWidth(dc, shown, f);
        if (width > room) {
            shown = ShortenedToWidth(dc, text, f, room);
            width = LabelWidth(dc, shown, f);
        }
    }
    // Stays at 550 if it can: left 2, right 700 and width 400 move the centre to 500, so the text
    // ends at 700. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    const int centre = std::clamp(kCentre, left + width / 2, std::max(left + width / 2, right - (width - width / 2)));
    DrawLabelledBox(dc, centre, y, shown, f, kLabelCentre, kClipNone, nullptr);
}

// Collects what stands beside the title lines, as logical rectangles with top above bottom, for
// drawFitted to avoid. The positions and conditions repeat those of DrawChargeStateTexts and
// DrawBlockLabel, so a change there has to be made here too.
std::vector<Rect> PlotWindowModel::TitleBlockNeighbours(Canvas& dc, const PlotWindowPaint& paint)
{
    std::vector<Rect> beside;
    if (chargeTexts && paint.option) {
        const auto [first, second] = chargeStateLines(*paint.option);
        const int width = std::max(LabelWidth(dc, first, smallFont), LabelWidth(dc, second, smallFont));
        const int top = chargeStateTop();
        // The second line starts four fifths of a text height lower, so the bottom lies that far
        // plus one full height below the top.
        beside.push_back({1000 - lineUnit - width, top, 1000 - lineUnit, top - 4 * smallFont.height / 5 - smallFont.height});
    }
    if (blockLabel && !(kind == kGraphIdentification && runState < 0)) {
        int width = 0;
        for (const std::string& line : {std::string("Yield values"), std::string("correspond to"), *blockLabel,
                                        std::string("block!")})
            width = std::max(width, LabelWidth(dc, line, labelFont));
        const int top = 1000 - 2 * lineUnit;
        beside.push_back({7, top, 7 + width, top - 4 * labelFont.height});
    }
    if (IsSimulationGraphKind(kind) && !paint.printing && runButtonRect.right > runButtonRect.left) {
        const Point a = dc.mapping().toLogical({runButtonRect.left, runButtonRect.top});
        const Point b = dc.mapping().toLogical({runButtonRect.right, runButtonRect.bottom});
        // The conversion turns y round, so the corners are sorted again.
        beside.push_back({std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)});
    }
    return beside;
}

namespace {

std::string dateText(const std::tm& now)
{
    char date[64];
    // tm_mon counts from 0 and tm_year from 1900, so a tm_mon of 4 prints as 05.
    std::snprintf(date, sizeof date, "%02d-%02d-%4d  %02d:%02d:%02d", now.tm_mday, now.tm_mon + 1,
                  now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
    return date;
}

} // namespace

Rect PlotWindowModel::DateLineOnDevice(Canvas& dc, const Mapping& window, const std::tm& now) const
{
    // Covers both bottom lines but only the date's width; the caption above is fitted to the
    // plots' titles later.
    const Point a = window.toDevice({lineUnit, 2 * smallFont.height + lineUnit});
    const Point b = window.toDevice({lineUnit + LabelWidth(dc, dateText(now), smallFont), 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void PlotWindowModel::DrawDateLine(Canvas& dc, const std::string& mainCaption, const std::tm& now)
{
    const std::string date = dateText(now);
    TextColorScope color(dc, kGrey);
    // The bottom line is the date; the caption stands on the line above it, so that both lie inside the
    // window.
    const int dateTop = smallFont.height + lineUnit;
    const int captionTop = dateTop + smallFont.height;
    // A long document path would run under the x-axis title of the plot beside it, or off the window: the
    // caption then keeps its start and the document's file name whole, with "..." in place of folders
    // between, up to the first title on its line or the window's right edge.
    const Mapping& m = dc.mapping();
    const Point start = m.toDevice({lineUnit, captionTop});
    const Point end = m.toDevice({lineUnit, captionTop - smallFont.height});
    const int top = std::min(start.y, end.y), bottom = std::max(start.y, end.y);
    int limit = m.toDevice({1000 - lineUnit, captionTop}).x;
    for (const auto& plot : plots) {
        const Rect& t = plot->xTitleOnDevice;
        // Only a visible plot's non-empty title counts, and only if it shares the caption's height
        // and does not end left of its start.
        if (plot->visible && t.right > t.left && t.right > start.x && t.top < bottom && t.bottom > top)
            limit = std::min(limit, t.left);
    }
    std::string caption = mainCaption;
    // Guards the division below; with a zero scale the caption stays whole.
    if (m.scaleX() != 0.0) {
        // Pixels become logical units, less a gap of half a text height: 400 pixels at a scale of
        // 0.8 are 500 units, and 496 with a small font of 8.
        const int room = static_cast<int>((limit - start.x) / std::fabs(m.scaleX())) - smallFont.height / 2;
        caption = ShortenedToWidth(dc, mainCaption, smallFont, room, true);
    }
    DrawLabelledBox(dc, lineUnit, captionTop, caption, smallFont, kLabelLeft, kClipNone, nullptr);
    DrawLabelledBox(dc, lineUnit, dateTop, date, smallFont, kLabelLeft, kClipNone, nullptr);
}

int PlotWindowModel::chargeStateTop() const
{
    // Level with the third label line: lineUnit 2, title 20 and labels 12 give 947, where that
    // label starts at 948.
    int y = 1000 - lineUnit - (titleFont.height + lineUnit) - 2 * lineUnit - 2 * labelFont.height -
            labelFont.height / 3 + 3;
    if (displayMode == 2)
        y += 2;
    return y;
}

std::pair<std::string, std::string> PlotWindowModel::chargeStateLines(const s_option& option) const
{
    std::string first;
    switch (chargeStateMode) {
    case 1: first = "all charge states separ."; break;
    case 2: first = "sum of charge states"; break;
    case 3: first = "without charge states"; break;
    default: {
        first = "only Z-Q=";
        const int blocks = option.rigidityBlockCount();
        for (int i = 0; i < blocks; ++i) {
            // A block without a stored offset counts as 0: offsets 0 and 1 with three blocks read
            // "only Z-Q=0,1,0".
            const int offset =
                i < static_cast<int>(option.blockChargeOffsets.size()) ? option.blockChargeOffsets[i] : 0;
            if (i > 0)
                first += ',';
            first += std::to_string(offset);
        }
        break;
    }
    }
    std::string second;
    switch (reactionMode) {
    case 1: second = "all reactions separ."; break;
    case 2: second = "sum of reactions"; break;
    default: second = MechanismDisplayName(option.Mechanism_Reaction); break;
    }
    return {first, second};
}

void PlotWindowModel::DrawChargeStateTexts(Canvas& dc, const s_option& option)
{
    const int y = chargeStateTop();
    const auto [first, second] = chargeStateLines(option);
    TextColorScope color(dc, kGreen);
    const int x = 1000 - lineUnit;
    DrawLabelledBox(dc, x, y, first, smallFont, kLabelRight, kClipNone, nullptr);
    DrawLabelledBox(dc, x, y - 4 * smallFont.height / 5, second, smallFont, kLabelRight, kClipNone, nullptr);
}

void PlotWindowModel::DrawBusyText(Canvas& dc)
{
    TextColorScope color(dc, kLightBlue);
    // The text is drawn left-aligned, so half its measured width is taken off to centre it on 500.
    const int width = LabelWidth(dc, kBusyText, titleFont);
    DrawLabelledBox(dc, 500 - width / 2, 500, kBusyText, titleFont, kLabelLeft, kClipNone, nullptr);
}

void PlotWindowModel::DrawBlockLabel(Canvas& dc)
{
    // The same test as in TitleBlockNeighbours, so that the title leaves room exactly when the
    // label is drawn.
    if (!blockLabel || (kind == kGraphIdentification && runState < 0))
        return;
    TextColorScope color(dc, kGreen);
    int y = 1000 - 2 * lineUnit;
    for (const std::string& line : {std::string("Yield values"), std::string("correspond to"), *blockLabel,
                                    std::string("block!")}) {
        DrawLabelledBox(dc, 7, y, line, labelFont, kLabelLeft, kClipNone, nullptr);
        y -= labelFont.height;
    }
}

} // namespace zefo
