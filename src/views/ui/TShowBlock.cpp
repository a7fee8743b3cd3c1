#include "views/ui/TShowBlock.h"

#include "beamline/line_in_force.h"
#include "platform/ui/DialogRegistry.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/s_slit_one.h"
#include "base/number_text.h"
#include "platform/Canvas.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/QtCanvas.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "views/ProgramFonts.h"
#include "views/scheme_hit_test.h"
#include "views/ui/TMyButton.h"

#include <QCheckBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zefo {

namespace {

constexpr int kButtonLeft = 2, kButtonTop = 2;
constexpr int kCmTargetDialog = 18843;
constexpr int kCmStripperDialog = 18844;

constexpr Color kAfterCup{180, 180, 180};
constexpr Color kOwnMatrix{180, 240, 110};
constexpr Color kZeroLengthDrift{225, 245, 150};
constexpr Color kOptic{200, 220, 90};
constexpr Color kMatter{235, 228, 90};
constexpr Color kChargeStates{255, 192, 192};
constexpr Color kRotation{180, 220, 220};
constexpr Color kNegativeThickness{255, 210, 210};
constexpr Color kGreyText{130, 130, 130};
constexpr Color kGreyLine{128, 128, 128};

// The button's picture of a block kind, drawn here: a small plate in the kind's colour with its letter
// (18 multipole, 19 electrostatic quadrupole, 20 a drift of no length shown as a pair of jaws).
QPixmap drawnGlyph(int glyph, bool disabled)
{
    static constexpr char kLetters[] = "TRWMADNSOHEGCKBLZFQE|";
    QPixmap pixmap(22, 17);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const bool matter = glyph <= blockkind::kFaradayCup;
    QColor plate = matter ? QColor(200, 150, 60) : QColor(40, 120, 200);
    if (glyph == blockkind::kDipole || glyph == blockkind::kCompDip || glyph == blockkind::kGasFS)
        plate = QColor(200, 40, 40);
    if (disabled)
        plate = QColor(160, 160, 160);
    p.setPen(QPen(plate.darker(150), 1));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(0.5, 0.5, 21, 16), 3, 3);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    const int index = std::clamp(glyph, 0, static_cast<int>(sizeof kLetters) - 2);
    p.drawText(QRect(0, 0, 22, 17), Qt::AlignCenter, QString(QChar(kLetters[index])));
    return pixmap;
}

} // namespace

TextMetrics MeasureFont(const Font& font)
{
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    canvas.setFont(font);
    return canvas.textMetrics();
}

BlockPanelFontHeights MeasureBlockPanelFonts(const ProgramFonts& fonts)
{
    return {MeasureFont(fonts.font(2)).height, MeasureFont(fonts.font(3)).height, MeasureFont(fonts.font(4)).height,
            MeasureFont(fonts.font(5)).height};
}

TShowBlock::TShowBlock(QWidget* parent, Session& session, const ProgramFonts& fonts, DialogRegistry& dialogs,
                       BLOCK* block, bool afterFaradayCup)
    : Window(parent), m_session(session), m_fonts(fonts), m_dialogs(dialogs), m_block(session.lineSetup, block),
      m_afterCup(afterFaradayCup), m_fontHeights(MeasureBlockPanelFonts(fonts))
{
    setObjectName(QStringLiteral("TShowBlock"));
    setMouseTracking(true);
    if (block) {
        m_isOptic = block->IsOptic();
        m_isMatter = block->IsMatter();
        if (afterFaradayCup)
            m_normalBackground = kAfterCup;
        else if (block->IsOpticalElement())
            m_normalBackground = kOwnMatrix;
        else if (IsZeroLengthDrift(block))
            m_normalBackground = kZeroLengthDrift;
        else
            m_normalBackground = m_isOptic ? kOptic : kMatter;
        if (block->IsFaradayCup()) {
            m_enable = new QCheckBox(this);
            m_enable->setObjectName(QStringLiteral("id13204"));
            m_enable->setGeometry(140, 1, 14, 14);
            connect(m_enable, &QCheckBox::clicked, this, [this] { EvCommand(kCmEnableCup); });
        }
    }
    m_button = new TMyGlyphButton(this, kCmBlockButton, block ? block->GetName() : "", kButtonLeft, kButtonTop,
                                  kButtonWidth, kButtonHeight, false);
    m_button->SetFaceColor(m_isOptic ? QColor(210, 240, 8) : QColor(230, 240, 8));
    m_button->SetDisabledFaceColor(QColor(m_normalBackground.r, m_normalBackground.g, m_normalBackground.b));
    m_button->SetLayoutStyle(2);
    m_button->SetGlyphOrigin(QPoint(0, 0));
    m_button->SetTextOrigin(QPoint(40, 1));
    applyGlyphs(block ? block->GetKind() : 0);
    updateHeight();

    addCommandTable()
        .on(kCmBlockButton, this, &TShowBlock::OpenBlockDialog)
        .on(kCmUpdateBlock, this, &TShowBlock::UpdateBlock)
        .on(kCmEnableCup, this, &TShowBlock::CmEnableFaradayCup);
}

TShowBlock::~TShowBlock() = default;

void TShowBlock::applyGlyphs(int glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    m_button->SetGlyph(drawnGlyph(glyph, false), TMyGlyphButton::kGlyphUp);
    m_button->SetGlyph(drawnGlyph(glyph, true), TMyGlyphButton::kGlyphDisabled);
    m_button->SetGlyph(drawnGlyph(glyph, false), TMyGlyphButton::kGlyphFocus);
    m_button->SetGlyph(drawnGlyph(glyph, false), TMyGlyphButton::kGlyphDown);
    m_button->update();
}

void TShowBlock::SetupWindow()
{
    if (BLOCK* b = block(); b && m_enable)
        m_enable->setChecked(b->IsEnabled());
    UpdateTexts(false);
    m_ready = true;
}

bool TShowBlock::askForRebuildWhenStale()
{
    if (!m_block.stale())
        return false;
    if (!m_rebuildAsked) {
        // The panels are built again, nothing more: the block went with a change whose command refreshed
        // the views itself (or, as a command's temporary Faraday cup, put the line and the calculated
        // nuclei back), and a full refresh would empty the store of calculated fragments once more.
        m_rebuildAsked = true;
        PostToMainWindow(kCmRefreshMenusAndPanel);
    }
    return true;
}

void TShowBlock::updateHeight()
{
    if (BLOCK* b = block())
        m_height = BlockPanelHeight(*b, m_fontHeights);
}

void TShowBlock::UpdateBlock()
{
    m_ready = false;
    UpdateTexts(false);
    m_ready = true;
}

void TShowBlock::UpdateTexts(bool notify)
{
    BLOCK* b = block();
    if (!b) {
        askForRebuildWhenStale();
        return;
    }
    m_texts = BlockPanelText(*b);
    applyGlyphs(m_texts.glyph);
    const int oldHeight = m_height;
    updateHeight();
    m_button->setText(QString::fromStdString(b->GetName()));
    m_button->setEnabled(b->IsEnabled() && !m_afterCup);
    if (m_enable)
        m_enable->setChecked(b->IsEnabled());
    if (m_height != oldHeight && m_ready && parentWidget())
        PostCommand(parentWidget(), kCmLayoutSetupPanel);
    update();
    // A dialog changed the block: the line waits for its recalculation and the rates are no longer valid.
    if (notify) {
        b->Line().Optics().changed = true;
        PostToMainWindow(kCmClearRates);
    }
}

bool TShowBlock::IsStillInLine() const
{
    const BLOCK* b = block();
    return b && b->IsEnabled() && (PreviousEnabledBlock(b) || NextEnabledBlock(b));
}

void TShowBlock::ReleaseButton()
{
    if (m_button && !m_button->underMouse())
        m_button->clearFocus();
}

void TShowBlock::OpenBlockDialog()
{
    BLOCK* b = block();
    if (!m_ready || askForRebuildWhenStale() || !b)
        return;
    const int kind = b->GetKind();
    LineSetup& setup = m_session.lineSetup;
    if (kind == blockkind::kTarget || kind == blockkind::kStripper) {
        setup.MaterialDialogConfirmedFlag = false;
        SendToMainWindow(kind == blockkind::kTarget ? kCmTargetDialog : kCmStripperDialog);
        if (setup.MaterialDialogConfirmedFlag && block()) {
            UpdateTexts(true);
            update();
        }
    } else if (const std::optional<SchemeBlockDialog> dialog = SchemeBlockDialogOf(kind)) {
        if (m_dialogs.Open(dialog->resource, {this, m_session, dialog->mode, nullptr, b}) == IDOK &&
            block())
            UpdateTexts(true);
    }
    if (askForRebuildWhenStale())
        return;
    if (setup.calcBlock)
        setup.calcBlock->LineChanged(CurrentBeamLine(setup));
    SendToMainWindow(kCmFitScheme);
}

void TShowBlock::OpenAcceptanceDialog()
{
    BLOCK* b = block();
    if (m_afterCup || askForRebuildWhenStale() || !b)
        return;
    if (m_dialogs.Open(kAcceptanceDialog, {this, m_session, 0, nullptr, b}) == IDOK)
        PostToMainWindow(kCmSynchroniseState);
    update();
}

void TShowBlock::CmEnableFaradayCup()
{
    BLOCK* b = block();
    if (!m_ready || !m_enable || !b)
        return;
    b->SetEnabled(m_enable->isChecked());
    PostToMainWindow(kCmRefreshViews);
}

Color TShowBlock::background() const
{
    const BLOCK* b = block();
    if (m_texts.chargeStateMark)
        return kChargeStates;
    if (m_texts.rotationMark && !m_afterCup)
        return kRotation;
    if (b && !m_afterCup && (b->GetKind() == blockkind::kWedge || b->GetKind() == blockkind::kMaterial) &&
        static_cast<const BLOCK_Compound_CS*>(b)->GetThickness() < 0.0)
        return kNegativeThickness;
    return m_normalBackground;
}

void TShowBlock::Paint(Canvas& dc)
{
    BLOCK* b = block();
    const int w = width();
    if (!b) {
        askForRebuildWhenStale();
        dc.fillRect({0, 0, w, height()}, kAfterCup);
        m_slitArea = QRect();
        return;
    }
    const Color bg = background();
    dc.fillRect({0, 0, w, height()}, bg);
    dc.setPen({kGreyLine, 1});
    dc.drawLine({0, 0}, {w, 0});
    dc.drawLine({0, m_height - 1}, {w, m_height - 1});
    dc.setBackgroundTransparent(true);
    m_slitArea = QRect();
    if (!b->IsEnabled() && !b->IsFaradayCup())
        return;

    const int right = kButtonLeft + kButtonWidth;   // the button's right edge
    const int x0 = right + 1;
    const int m = (x0 + w - 1) / 2;
    auto colour = [this](Color c) { return m_afterCup ? kGreyText : c; };
    const int kind = b->GetKind();
    if (!m_texts.rows.empty()) {
        const int h = MeasureFont(m_fonts.font(2)).height;
        const int ys[] = {1, h, 2 * h - 1};
        for (std::size_t i = 0; i < m_texts.rows.size() && i < 3; ++i) {
            const BlockPanelRow& row = m_texts.rows[i];
            dc.setFont(m_fonts.font(2));
            dc.setTextAlign(HAlign::Left, VAlign::Top);
            dc.setTextColor(colour(kind == blockkind::kGasFS && i == 1 ? Color{70, 70, 70} : Color{180, 70, 70}));
            dc.drawText({x0 + 2, ys[i]}, row.label);
            dc.setFont(m_fonts.font(4));
            dc.setTextAlign(HAlign::Right, VAlign::Top);
            dc.setTextColor(colour({50, 50, 255}));
            dc.drawText({m + 3, ys[i]}, row.value);
            dc.setTextAlign(HAlign::Left, VAlign::Top);
            dc.setTextColor(colour({0, 128, 255}));
            dc.drawText({m + 7, ys[i]}, row.unit);
        }
    } else if (kind == blockkind::kShift) {
        dc.setFont(m_fonts.font(4));
        dc.setTextAlign(HAlign::Left, VAlign::Top);
        dc.setTextColor(colour({50, 30, 255}));
        dc.drawText({x0 + 7, 1}, m_texts.lines[0]);
        dc.drawText({x0 + 7, MeasureFont(m_fonts.font(4)).height - 1}, m_texts.lines[1]);
    } else {
        const Font& first = kind == blockkind::kFit ? m_fonts.font(4) : m_isOptic ? m_fonts.font(2) : m_fonts.font(3);
        Color firstColour = m_isOptic ? Color{200, 70, 70} : Color{80, 80, 80};
        if (kind == blockkind::kFit)
            firstColour = {60, 40, 245};
        if (kind == blockkind::kDrift && m_texts.glyph == blockkind::kDrift && m_texts.lines[0].size() == 4)
            firstColour = {10, 10, 200};   // a drift with multipole parts
        dc.setFont(first);
        dc.setTextAlign(HAlign::Center, VAlign::Top);
        dc.setTextColor(colour(firstColour));
        dc.drawText({m, 1}, m_texts.lines[0]);
        const int y = MeasureFont(first).height - 1;
        dc.setFont(m_fonts.font(4));
        dc.setTextAlign(HAlign::Right, VAlign::Top);
        dc.setTextColor(colour({50, 30, 255}));
        dc.drawText({m + 3, y}, m_texts.lines[1]);
        dc.setTextAlign(HAlign::Left, VAlign::Top);
        dc.setTextColor(colour({0, 158, 255}));
        dc.drawText({m + 7, y}, m_texts.lines[2]);
    }

    // The slit bars: horizontal plane first, each bar one pixel into the one before.
    const Font& slitFont = m_fonts.font(5);
    const TextMetrics slitMetrics = MeasureFont(slitFont);
    const int barHeight = slitMetrics.height + 2;
    const int c = (right + 2) / 2;
    const int cell = std::max(slitMetrics.averageCharWidth, 4);
    const int r = m_isOptic ? 222 : 255;
    int top = kButtonTop + kButtonHeight + 1;
    int firstTop = -1, lastBottom = -1;
    dc.setFont(slitFont);
    for (int plane = 0; plane < 2; ++plane) {
        if (!BlockPanelHasSlitBar(*b, plane))
            continue;
        if (firstTop < 0)
            firstTop = top;
        const Rect bar{2, top, right, top + barHeight};
        const Rect centre{c - cell, top, c + cell, top + barHeight};
        dc.setPen({m_afterCup ? kGreyLine : Color{0, 255, 128}, 1});
        dc.setBrush({m_afterCup ? bg : Color{std::uint8_t(r), 255, 90}});
        dc.drawRectangle(bar);
        dc.setBrush({m_afterCup ? bg : Color{std::uint8_t(r), 255, 125}});
        dc.drawRectangle(centre);
        const s_slit_one& slit = b->Plane(plane).Slit();
        dc.setTextColor({100, 100, 100});
        dc.setTextAlign(HAlign::Right, VAlign::Top);
        dc.drawText({centre.left - 3, top + 1}, StringPrintf("%+.1f", slit.GetLeftEdge()));
        dc.setTextAlign(HAlign::Left, VAlign::Top);
        dc.drawText({centre.right + 3, top + 1}, StringPrintf("%+.1f", slit.GetRightEdge()));
        dc.setTextColor({200, 80, 255});
        dc.setTextAlign(HAlign::Center, VAlign::Top);
        dc.drawText({c - 1, top + 1}, plane == 0 ? "H" : "V");
        lastBottom = top + barHeight;
        top = lastBottom - 1;
    }
    if (firstTop >= 0)
        m_slitArea = QRect(QPoint(2, firstTop), QPoint(right, lastBottom));
}

void TShowBlock::mouseMoveEvent(QMouseEvent* event)
{
    if (parentWidget() && rect().contains(event->position().toPoint()))
        PostCommand(parentWidget(), kCmReleaseButtons);
    if (!m_afterCup && m_slitArea.contains(event->position().toPoint()))
        setCursor(Artwork::cursor(kSlitCursor));
    else
        unsetCursor();
}

void TShowBlock::mousePressEvent(QMouseEvent* event)
{
    if (m_afterCup)
        return;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::RightButton || m_slitArea.contains(p))
        OpenAcceptanceDialog();
    else if (event->button() == Qt::LeftButton)
        OpenBlockDialog();
}

} // namespace zefo
