#include "views/ui/TShowSetup.h"

#include "platform/ui/DialogRegistry.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "platform/Canvas.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/QtCanvas.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "base/number_text.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "views/ProgramFonts.h"
#include "views/setup_panel_pictures.h"
#include "views/ui/TMyButton.h"
#include "views/ui/TShowBlock.h"
#include "views/ui/TShowSetup2.h"
#include "views/ui/window_moves.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace zefo {

namespace {

using palette::kLightGrey;
constexpr Color kPanelFill{230, 255, 10};
constexpr Color kFileFill{215, 215, 20};
constexpr Color kGreyPen{128, 128, 128};
constexpr Color kRed{255, 0, 0};
constexpr Color kLightRed{255, 90, 90};

// The letter buttons ("P", "F", "C", "R") draw their letter in the widgets' font, which the desktop may make
// larger than the panel's font 1 that sized them: the least width at which the style's frame and margins
// leave room for the widest letter, and never less than the width font 1 gives.
int letterButtonWidth(const QWidget& panel, int height, int fromFont1)
{
    const QFontMetrics metrics(panel.font());
    int letter = 0;
    for (const char* text : {"P", "F", "C", "R"})
        letter = std::max(letter, metrics.horizontalAdvance(QString::fromLatin1(text)));
    // The style's frame and margins take the same width from a button of any width.
    QStyleOptionButton option;
    option.initFrom(&panel);
    option.rect = QRect(0, 0, fromFont1, height);
    const int frame = fromFont1 - panel.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &panel).width();
    return std::max(fromFont1, letter + frame);
}
constexpr Color kLightBlue{0, 160, 255};

// The panel's pictures, drawn here: a white plate with a coloured rim, the drawing at the left and its
// word at the right.
QPixmap drawnLogo(int index)
{
    const SetupPanelPicture& picture = SetupPanelPictures()[static_cast<std::size_t>(index)];
    QPixmap pixmap(150, 72);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor hue = QColor::fromHsv((index * 360 / SetupPanelController::kLogos) % 360, 200, 190);
    p.setPen(QPen(hue.darker(140), 2));
    p.setBrush(hue.lighter(185));
    p.drawRoundedRect(QRectF(2, 2, 146, 68), 10, 10);
    const QRectF area(10, 10, 52, 52);   // the drawing
    const QPen ink(hue.darker(170), 2);
    p.setPen(ink);
    switch (picture.kind) {
    case PanelPictureKind::Dipole: {   // a bending magnet with the beam curving through its gap
        p.setBrush(hue);
        p.drawPie(area, 0, 90 * 16);
        p.setBrush(Qt::white);
        p.drawPie(area.adjusted(16, 16, -16, -16), 0, 90 * 16);
        p.setPen(QPen(Qt::red, 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(area.adjusted(8, 8, -8, -8), 0, 90 * 16);
        break;
    }
    case PanelPictureKind::Wedge: {   // an energy degrader shaped as a wedge, the beam crossing it
        const QPointF wedge[] = {{area.left() + 18, area.top()}, {area.left() + 34, area.top()},
                                 {area.left() + 26, area.bottom()}};
        p.setBrush(hue);
        p.drawPolygon(wedge, 3);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y() + 4));
        break;
    }
    case PanelPictureKind::Chart: {   // the chart of nuclides: a band of cells along the valley of stability
        p.setPen(QPen(hue.darker(170), 1));
        for (int n = 0; n < 8; ++n)
            for (int z = std::max(0, n - 2); z <= std::min(7, n + 1); ++z) {
                p.setBrush(z == n ? QColor(Qt::black) : hue.lighter(100 + 15 * std::abs(z - n)));
                p.drawRect(QRectF(area.left() + 6.5 * n, area.bottom() - 6.5 * (z + 1), 6, 6));
            }
        break;
    }
    case PanelPictureKind::RatePlot: {   // a rate curve over a scan with its optimum marked
        p.drawLine(area.bottomLeft(), area.topLeft());
        p.drawLine(area.bottomLeft(), area.bottomRight());
        QPainterPath curve(QPointF(area.left(), area.bottom() - 4));
        curve.cubicTo(QPointF(area.left() + 20, area.bottom() - 4), QPointF(area.left() + 22, area.top() + 2),
                      QPointF(area.left() + 28, area.top() + 2));
        curve.cubicTo(QPointF(area.left() + 34, area.top() + 2), QPointF(area.left() + 38, area.bottom() - 4),
                      area.bottomRight() - QPointF(0, 4));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::blue, 2));
        p.drawPath(curve);
        p.fillRect(QRectF(area.left() + 26, area.top(), 4, area.height()), QColor(255, 0, 0, 90));
        break;
    }
    case PanelPictureKind::MassParabola: {   // masses of an isobar chain: a parabola of points
        p.setBrush(hue.darker(130));
        for (int i = 0; i <= 8; ++i) {
            const double x = i - 4.0;
            p.drawEllipse(QPointF(area.left() + 3 + 5.75 * i, area.top() + 4 + 2.6 * x * x), 2.5, 2.5);
        }
        break;
    }
    case PanelPictureKind::StoppingCurve: {   // stopping power against energy: the Bragg maximum
        p.drawLine(area.bottomLeft(), area.topLeft());
        p.drawLine(area.bottomLeft(), area.bottomRight());
        QPainterPath curve(area.bottomLeft());
        curve.quadTo(QPointF(area.left() + 8, area.top() - 6), QPointF(area.left() + 18, area.top() + 12));
        curve.quadTo(QPointF(area.left() + 30, area.bottom() - 6), area.bottomRight() - QPointF(0, 10));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::darkGreen, 2));
        p.drawPath(curve);
        break;
    }
    case PanelPictureKind::CrossSections: {   // a projectile meeting a nucleus, fragments flying off
        p.setBrush(hue);
        p.drawEllipse(area.center(), 10, 10);
        p.setBrush(Qt::red);
        p.drawEllipse(QPointF(area.left() + 4, area.center().y()), 4, 4);
        p.setPen(QPen(Qt::red, 2));
        for (const QPointF& end : {area.topRight(), area.bottomRight(), QPointF(area.right(), area.center().y())})
            p.drawLine(area.center() + QPointF(10, 0), end);
        break;
    }
    case PanelPictureKind::Target: {   // a target foil in its frame, the beam hitting it
        p.setBrush(hue);
        p.drawRect(QRectF(area.center().x() - 4, area.top(), 8, area.height()));
        p.setPen(QPen(Qt::red, 3));
        p.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.center().x() - 4, area.center().y()));
        break;
    }
    }
    QFont font = p.font();
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(hue.darker(200));
    p.drawText(QRect(66, 0, 80, 72), Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextWordWrap,
               QString::fromLatin1(picture.caption));
    return pixmap;
}

QRect toQRect(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

} // namespace

TShowSetup::TShowSetup(QWidget* mainWindow, Session& session, const ProgramFonts& fonts, DialogRegistry& dialogs,
                       SetupPanelController::Actions actions)
    : Window(mainWindow), m_session(session), m_fonts(fonts), m_dialogs(dialogs),
      m_controller(session, m_geometry, {})
{
    setObjectName(QStringLiteral("ShowSetup"));
    setWindowTitle(QStringLiteral("ShowSetup"));
    setMouseTracking(true);
    if (!actions.sendToMainWindow)
        actions.sendToMainWindow = [this](int id) { toMainWindow(id); };
    m_controller.setActions(std::move(actions));

    const TextMetrics font1 = MeasureFont(fonts.font(1));
    m_metrics = SetupPanelMetricsOf(font1.height, font1.averageCharWidth);
    m_metrics.buttonWidth = letterButtonWidth(*this, m_metrics.buttonHeight, m_metrics.buttonWidth);
    m_metrics.textLeft = m_metrics.buttonWidth + 4;
    m_geometry = InitialPanelGeometry(m_metrics, font1.averageCharWidth);
    m_container = new TShowSetup2(this, session, fonts, dialogs);
    setGeometry(m_geometry.X, m_geometry.Y, m_geometry.W, m_geometry.H);
    const int bw = m_metrics.buttonWidth, bh = m_metrics.buttonHeight;
    m_fragmentButton = new TMyButton(this, kCmFragment, "F", 3, 0, bw, bh, false);
    m_compoundButton = new TMyButton(this, kCmCompound, "C", 3, 0, bw, bh, false);
    m_projectileButton = new TMyButton(this, kCmProjectile, "P", 3, 4, bw, bh, false);
    for (int i = 0; i < SetupPanelController::kLogos; ++i)
        m_logos[static_cast<std::size_t>(i)] = drawnLogo(i);

    addCommandTable()
        .on(kCmProjectile, [this] { toMainWindow(18842); })
        .on(kCmFragment, [this] { toMainWindow(18847); })
        .on(kCmCompound, [this] { toMainWindow(18751); })
        .on(kCmLayout, this, &TShowSetup::Relayout)
        .on(kCmContainerResized, this, &TShowSetup::CmContainerResized)
        .on(kCmReleaseBlockButtons, this, &TShowSetup::ReleaseBlockButtons)
        .on(kCmRefresh, this, &TShowSetup::CmRefreshViews)
        .on(kCmSetupChanged, this, &TShowSetup::CmUpdateSetupPanel)
        .on(kCmRefreshSecondStep, [this] {
            PostCommand(m_container, TShowSetup2::kCmReleaseButtons);
            refresh();
        });
}

TShowSetup::~TShowSetup() = default;

void TShowSetup::toMainWindow(int id)
{
    if (QObject* main = MainCommandWindow()) {
        if (auto* w = qobject_cast<QWidget*>(main))
            w->activateWindow();
        SendCommand(main, id);
    }
}

void TShowSetup::SetupWindow()
{
    startWindowTimer(kLogoTimer, kLogoPeriod_ms);
    makeBlockPanels();
    m_container->ensureSetup();
    refresh();
    Relayout();
}

void TShowSetup::makeBlockPanels()
{
    for (auto& panel : m_blockPanels)
        delete panel.data();
    const BeamLine* line = m_session.lineSetup.line.get();
    BLOCK* target = line ? line->TargetBlock() : nullptr;
    BLOCK* blocks[2] = {target, target ? target->GetNext() : nullptr};
    for (std::size_t i = 0; i < 2; ++i) {
        if (!blocks[i])
            continue;
        auto* panel = new TShowBlock(this, m_session, m_fonts, m_dialogs, blocks[i], false);
        panel->setGeometry(2, 0, m_geometry.W - 7, panel->preferredHeight());
        panel->ensureSetup();
        panel->show();
        m_blockPanels[i] = panel;
    }
}

void TShowSetup::refresh()
{
    if (targetChanged)
        m_session.lineSetup.CompoundCheckPending = true;
    if (!m_controller.refresh())
        return;
    targetChanged = false;
    for (auto& panel : m_blockPanels)
        if (panel && panel->block())
            panel->UpdateBlock();
    Relayout();
    emit refreshed();
}

void TShowSetup::Relayout()
{
    const int mechanism = m_controller.shownMechanism();
    const std::array<int, 2> heights{m_blockPanels[0] ? m_blockPanels[0]->preferredHeight() : 0,
                                     m_blockPanels[1] ? m_blockPanels[1]->preferredHeight() : 0};
    m_boxes = SetupPanelLayout(m_geometry.W, height(), mechanism, m_session.options.option.AbrasionFission_HML & 7,
                               heights, m_metrics, m_containerExtra, m_geometry.X);
    MoveWindowToY(m_projectileButton, m_boxes.projectileButtonY);
    MoveWindowToY(m_compoundButton, m_boxes.compoundButtonY);
    MoveWindowToY(m_fragmentButton, m_boxes.fragmentButtonY);
    m_compoundButton->setVisible(m_boxes.compoundButtonShown);
    m_fragmentButton->setVisible(m_boxes.fragmentButtonShown);
    m_fragmentButton->setText(QString::fromStdString(m_controller.texts().fragmentCaption.empty()
                                                         ? std::string("F")
                                                         : m_controller.texts().fragmentCaption));
    for (std::size_t i = 0; i < 2; ++i) {
        if (!m_blockPanels[i])
            continue;
        m_blockPanels[i]->setVisible(m_boxes.blockPanelsShown);
        m_blockPanels[i]->setGeometry(2, m_boxes.blockPanelY[i], m_geometry.W - 7, heights[i]);
    }
    const Rect& c = m_boxes.container;
    m_container->setGeometry(c.left + 1, c.top + 1, std::max(c.right - c.left - 2, 0), std::max(c.bottom - c.top - 2, 0));
    update();
    ReleaseBlockButtons();
}

void TShowSetup::CmRefreshViews()
{
    // Panels of blocks that are gone (a new line, a deleted stripper neighbour) are made again.
    if (std::any_of(m_blockPanels.begin(), m_blockPanels.end(), [](const auto& p) { return p && !p->block(); }) ||
        !m_blockPanels[0])
        makeBlockPanels();
    for (auto& panel : m_blockPanels)
        if (panel)
            panel->UpdateTexts(false);
    ReleaseBlockButtons();
    if (!m_session.lineSetup.LineEditorOpen)
        SendCommand(m_container, TShowSetup2::kCmRebuild);
    refresh();
}

void TShowSetup::CmUpdateSetupPanel()
{
    for (auto& panel : m_blockPanels)
        if (panel)
            panel->UpdateBlock();
    SendCommand(m_container, TShowSetup2::kCmUpdate);
    refresh();
}

void TShowSetup::CmContainerResized()
{
    const int request = m_container->sizeRequest();
    if (request == 0 || (request < 0 && m_containerExtra == 0))
        return;
    m_containerExtra = std::clamp(m_containerExtra + request, 0, std::max(height(), 0));
    Relayout();
}

void TShowSetup::ReleaseBlockButtons()
{
    for (auto& panel : m_blockPanels)
        if (panel)
            panel->ReleaseButton();
}

void TShowSetup::EvTimer(int id)
{
    if (id != kLogoTimer || !m_controller.timerTick())
        return;
    refresh();
}

void TShowSetup::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    // The size the main window (or a test) gave is the record the others read; the place stays 2, 2.
    m_geometry.W = width();
    m_geometry.H = height();
    Relayout();
}

void TShowSetup::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const bool overSpecial = m_logoRect.contains(p) || toQRect(m_boxes.abrasionFission).contains(p);
    if (overSpecial != m_specialCursor) {
        m_specialCursor = overSpecial;
        if (overSpecial)
            setCursor(Artwork::cursor(kSpecialCursor));
        else
            unsetCursor();
    }
    const bool hover = toQRect(m_boxes.abrasionFission).contains(p);
    if (hover != m_hoverAbrasionFission) {
        m_hoverAbrasionFission = hover;
        update(toQRect(m_boxes.abrasionFission));
        if (!hover && rect().contains(p))
            ReleaseBlockButtons();
    }
}

void TShowSetup::mousePressEvent(QMouseEvent* event) { EvRButtonDown(event->position().toPoint()); }

void TShowSetup::EvRButtonDown(QPoint point)
{
    if (toQRect(m_boxes.abrasionFission).contains(point)) {
        m_hoverAbrasionFission = false;
        m_dialogs.Open(kAbrasionFissionDialog, {this, m_session});
        refresh();
    } else if (m_logoRect.contains(point) && m_controller.logoIndex() >= 0) {
        Hooks().openDocument(SetupPanelPictures()[static_cast<std::size_t>(m_controller.logoIndex())].link);
    }
}

void TShowSetup::Paint(Canvas& dc)
{
    const SetupPanelText& t = m_controller.texts();
    const SetupPanelMetrics& m = m_metrics;
    const int W = m_geometry.W, L = m.lineHeight;
    const int mechanism = m_controller.shownMechanism();
    const bool isol = mechanism == 8;
    dc.fillRect({0, 0, width(), height()}, kLightGrey);
    dc.setPen({kGreyPen, 1});
    dc.setBrush({kPanelFill});
    dc.drawRectangle(m_boxes.projectile);
    if (!isol)
        dc.drawRectangle(m_boxes.blockPanels);
    dc.drawRectangle(m_boxes.container);
    dc.setBrush({kFileFill});
    dc.drawRectangle(m_boxes.files);
    dc.setBackgroundTransparent(true);
    dc.setTextAlign(HAlign::Left, VAlign::Top);

    // Projectile line.
    const int nameColumn = m.textLeft + 12 * MeasureFont(m_fonts.font(3)).averageCharWidth;
    dc.setFont(m_fonts.font(3));
    dc.setTextColor(kRed);
    dc.drawText({m.textLeft, m.firstLineTop}, "rojectile");
    dc.drawText({nameColumn, m.firstLineTop}, t.projectileName);
    drawCacheColumn(dc);

    // Energy line.
    int y = m.firstLineTop + L;
    dc.setFont(m_fonts.font(4));
    dc.setTextColor({0, 0, 0});
    dc.drawText({m.textLeft + 5, y}, t.energyLine);

    if (IsFusionMechanism(mechanism)) {
        y += L - 2;
        dc.setFont(m_fonts.font(3));
        dc.setTextColor(kLightBlue);
        dc.drawText({m.textLeft, m_boxes.compoundButtonY}, "ompound");
        dc.drawText({nameColumn, m_boxes.compoundButtonY}, t.compoundName);
    } else if (IsAbrasionFissionMechanism(mechanism)) {
        const Rect& box = m_boxes.abrasionFission;
        dc.setPen({m_hoverAbrasionFission ? Color{60, 138, 140} : kFileFill, 1});
        dc.setBrush({m_hoverAbrasionFission ? Color{255, 255, 255} : kPanelFill});
        dc.drawRectangle(box);
        int ry = box.top + 3 - (L - 3);
        for (const SetupPanelRegionRow& row : t.regions) {
            ry += L - 2;
            dc.setFont(m_fonts.font(4));
            dc.setTextColor({90, 90, 5});
            dc.drawText({5, ry}, row.label);
            dc.setFont(m_fonts.font(3));
            dc.setTextColor({151, 153, 80});
            dc.drawText({nameColumn, ry - 1}, row.nucleus);
            dc.setFont(m_fonts.font(4));
            dc.setTextAlign(HAlign::Right, VAlign::Top);
            dc.setTextColor(t.regionsChanged ? kLightRed : Color{90, 90, 140});
            dc.drawText({61, ry}, row.energy);
            dc.setTextAlign(HAlign::Left, VAlign::Top);
            dc.setTextColor(t.regionsChanged ? kLightRed : Color{60, 138, 140});
            dc.drawText({63, ry}, "MeV");
        }
    }

    // Fragment line.
    if (!isol) {
        const int fy = m_boxes.fragmentButtonY;
        dc.setFont(m_fonts.font(3));
        dc.setTextColor(kRed);
        dc.drawText({m.textLeft, fy}, t.fragmentLabel);
        dc.drawText({nameColumn, fy}, t.fragmentName);
        if (!t.fragmentTag.empty()) {
            dc.setFont(m_fonts.font(4));
            dc.setTextColor(kLightRed);
            dc.setTextAlign(HAlign::Right, VAlign::Top);
            dc.drawText({W - 6, fy + 3}, t.fragmentTag);
            dc.setTextAlign(HAlign::Left, VAlign::Top);
        }
    }
    drawFileBox(dc);
}

void TShowSetup::drawCacheColumn(Canvas& dc)
{
    const SetupPanelText& t = m_controller.texts();
    const int W = m_geometry.W;
    const TextMetrics f4 = MeasureFont(m_fonts.font(4));
    const int v = W - 5 * f4.averageCharWidth - 10;
    const int centre = (v + W - 3) / 2;
    int y = m_metrics.firstLineTop - 3;
    dc.setFont(m_fonts.font(4));
    dc.setTextColor({0, 170, 85});
    dc.setPen({{0, 170, 85}, 1});
    dc.setTextAlign(HAlign::Center, VAlign::Top);
    for (const SetupPanelCacheEntry& entry : t.caches) {
        const int top = y;
        dc.drawText({centre, y}, entry.label);
        y += f4.height - 1;
        dc.drawText({centre, y}, StringPrintf("%4d", entry.count));
        y += f4.height;
        dc.drawLine({v, top - 1}, {v, y});
        dc.drawLine({v, y}, {W - 4, y});
        y += 1;
    }
    dc.setTextAlign(HAlign::Left, VAlign::Top);
}

void TShowSetup::drawFileBox(Canvas& dc)
{
    const SetupPanelText& t = m_controller.texts();
    const Rect& box = m_boxes.files;
    const int L = m_metrics.lineHeight;
    const int step = L - 4;
    dc.setFont(m_fonts.font(4));
    dc.setTextAlign(HAlign::Left, VAlign::Top);
    const int labelWidth = dc.textExtent("config:").cx + 5;
    int y = box.top + 1;
    auto line = [&](const char* label, const std::string& value, int valueX) {
        dc.setTextColor({230, 100, 100});
        dc.drawText({3, y}, label);
        dc.setTextColor({158, 100, 200});
        dc.drawText({valueX, y}, value);
        y += step;
    };
    line("config:", t.configName, labelWidth);
    line("option:", t.optionName, labelWidth);
    const bool csShown = !t.crossSectionFile.empty();
    if (csShown)
        line("CS file:", t.crossSectionFile, dc.textExtent("CS file:").cx + 5);
    line("version:", t.version, dc.textExtent("version:").cx + 5);
    const int versionBottom = y;

    // Momentum acceptance at the right.
    dc.setTextAlign(HAlign::Center, VAlign::Top);
    const int first = box.right - 1 - 2 * dc.textExtent("version:").cx / 3;
    const int others = box.right - 1 - 2 * dc.textExtent("option:").cx / 3;
    dc.setTextColor({210, 120, 120});
    dc.drawText({first, box.top + 1}, "dp/p");
    dc.setTextColor({180, 70, 70});
    dc.drawText({others, box.top + 1 + step}, t.acceptance);
    dc.setTextColor({210, 150, 150});
    dc.drawText({others, box.top + 1 + 2 * step}, "total");

    // The mechanism, one line above the bottom unless that would cover the version line.
    dc.setTextColor({50, 50, 255});
    const int mechanismY = std::max(box.bottom - L + 2, versionBottom);
    dc.drawText({m_geometry.W / 2, mechanismY}, t.mechanismName);
    dc.setTextAlign(HAlign::Left, VAlign::Top);

    // The logo, scaled down by 2/3 until it fits, centred in the box below the texts.
    const int logo = m_controller.logoIndex();
    const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    if (logo < 0 || boxHeight <= 0)
        return;
    const QPixmap& picture = m_logos[static_cast<std::size_t>(logo)];
    const std::optional<double> fitted = LogoScale(boxWidth, boxHeight, picture.width(), picture.height());
    if (!fitted)
        return;
    const double scale = *fitted;
    const int w = static_cast<int>(picture.width() * scale), h = static_cast<int>(picture.height() * scale);
    const int shift = (L - 4) * (csShown ? 2 : 1);
    const int cy = (box.top + box.bottom) / 2 + shift;
    m_logoRect = QRect(box.left + (boxWidth - w) / 2, cy - h / 2, w, h);
    m_logoShown = true;
}

void TShowSetup::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    QtCanvas canvas(painter);
    m_logoShown = false;
    Paint(canvas);
    const int logo = m_controller.logoIndex();
    if (m_logoShown && logo >= 0)
        painter.drawPixmap(m_logoRect, m_logos[static_cast<std::size_t>(logo)]);
}

} // namespace zefo
