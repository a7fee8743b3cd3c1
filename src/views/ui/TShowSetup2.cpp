#include "views/ui/TShowSetup2.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "platform/ui/window_commands.h"
#include "session/Session.h"
#include "views/block_panel_text.h"
#include "views/ui/TShowBlock.h"

#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace zefo {

TShowSetup2::TShowSetup2(QWidget* parent, Session& session, const ProgramFonts& fonts, DialogRegistry& dialogs)
    : Window(parent), m_session(session), m_fonts(fonts), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TShowSetup2"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(235, 235, 85));
    setPalette(palette);
    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("panels"));
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setRange(0, 0);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &TShowSetup2::scrollTo);
    addCommandTable()
        .on(kCmRebuild, this, &TShowSetup2::RebuildBlockPanels)
        .on(kCmUpdate, this, &TShowSetup2::UpdateBlockPanels)
        .on(kCmReleaseButtons, this, &TShowSetup2::ReleaseButtons)
        .on(kCmLayoutSetupPanel, this, &TShowSetup2::Layout);
}

TShowSetup2::~TShowSetup2() { DeleteBlockPanels(); }

void TShowSetup2::SetupWindow()
{
    BuildBlockPanels();
    m_setUp = true;
    Layout();
}

void TShowSetup2::BuildBlockPanels()
{
    // The start may have built them already (a configuration read before the panel was set up): a second
    // set would be drawn below the first.
    DeleteBlockPanels();
    ++m_rebuilds;
    const BeamLine* line = m_session.lineSetup.line.get();
    const BLOCK* stripper = line ? line->StripperAsBlock() : nullptr;
    const bool showFit = m_session.options.option.Display_ShowFit != 0;
    bool cupMet = false;
    int position = 0;
    for (BLOCK* b = stripper ? NextEnabledBlock(stripper) : nullptr; b; b = NextEnabledBlock(b)) {
        if (!BlockPanelListed(*b, showFit))
            continue;
        auto* panel = new TShowBlock(m_viewport, m_session, m_fonts, m_dialogs, b, cupMet);
        panel->setGeometry(0, 4 + 40 * position, 250, 39);
        panel->show();
        m_panels.push_back(panel);
        ++position;
        if (b->IsFaradayCup())
            cupMet = true;
    }
    Layout();
}

void TShowSetup2::DeleteBlockPanels()
{
    for (TShowBlock* panel : m_panels)
        delete panel;
    m_panels.clear();
}

void TShowSetup2::RebuildBlockPanels()
{
    DeleteBlockPanels();
    BuildBlockPanels();
}

void TShowSetup2::UpdateBlockPanels()
{
    for (TShowBlock* panel : m_panels) {
        if (!panel->IsStillInLine()) {
            PostCommand(this, kCmRebuild);
            return;
        }
        panel->UpdateBlock();
    }
    Layout();
}

void TShowSetup2::ReleaseButtons()
{
    for (TShowBlock* panel : m_panels)
        panel->ReleaseButton();
}

void TShowSetup2::Layout()
{
    const int clientHeight = height();
    int total = 0;
    for (const TShowBlock* panel : m_panels)
        total += panel->preferredHeight();
    m_sizeRequest = clientHeight - total;

    const bool scrolling = total > clientHeight && clientHeight > 0;
    int range = 0;
    int page = 0;
    if (scrolling) {
        const int excess = total - clientHeight;
        page = std::max(clientHeight / kScrollUnit, 1);
        const int pages = (excess / kScrollUnit) / page + 1;
        page = excess / (kScrollUnit * pages) + 1;
        range = page * pages;
    }
    const int barWidth = scrolling ? m_scrollBar->sizeHint().width() : 0;
    {
        const QSignalBlocker quiet(m_scrollBar);
        m_scrollBar->setRange(0, range);
        m_scrollBar->setPageStep(std::max(page, 1));
        m_scrollBar->setSingleStep(1);
        m_scrollBar->setValue(0);   // every layout starts at the top
    }
    m_scrollBar->setVisible(scrolling);
    m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, clientHeight);
    const int panelWidth = width() - barWidth;
    int y = 0;
    for (TShowBlock* panel : m_panels) {
        panel->setGeometry(0, y, panelWidth, panel->preferredHeight());
        y += panel->preferredHeight();
    }
    m_viewport->setGeometry(0, 0, panelWidth, std::max(y + kScrollUnit * range, clientHeight));
    scrollTo(0);
    update();
    if (m_setUp && parentWidget())
        PostCommand(parentWidget(), kCmResized);
}

void TShowSetup2::scrollTo(int position) { m_viewport->move(0, -position * kScrollUnit); }

void TShowSetup2::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    if (isSetUp())
        Layout();
}

void TShowSetup2::mouseMoveEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        ReleaseButtons();
}

} // namespace zefo
