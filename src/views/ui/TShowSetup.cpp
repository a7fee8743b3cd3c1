#include "views/ui/TShowSetup.h"

#include "platform/Canvas.h"
#include "session/Session.h"
#include "views/ProgramFonts.h"
#include "views/setup_panel_lines.h"

namespace zefo {

namespace {

constexpr Color kPanel{255, 255, 240};
constexpr Color kFrame{128, 128, 128};
constexpr Color kKindText{0, 0, 128};
constexpr Color kText{0, 0, 0};
constexpr Color kDisabledText{150, 150, 150};

} // namespace

TShowSetup::TShowSetup(QWidget* mainWindow, const Session& session, const ProgramFonts& fonts)
    : Window(mainWindow), m_session(session), m_fonts(fonts)
{
    setObjectName(QStringLiteral("ShowSetup"));
    setWindowTitle(QStringLiteral("ShowSetup"));
    addCommandTable()
        .on(kCmMenuTextsChanged, this, &TShowSetup::refresh)
        .on(kCmSetupChanged, this, &TShowSetup::refresh)
        .on(kCmRefresh, this, &TShowSetup::refresh)
        .on(kCmRefreshSecondStep, this, &TShowSetup::refresh);
}

TShowSetup::~TShowSetup() = default;

void TShowSetup::refresh()
{
    if (m_session.calculation.BusyCount > 0)
        return;
    ++m_refreshes;
    update();
}

void TShowSetup::Paint(Canvas& dc)
{
    const Rect all{0, 0, width(), height()};
    dc.fillRect(all, kPanel);
    dc.setPen({kFrame, 1});
    dc.setBrush({kPanel, BrushStyle::Null});
    dc.drawRectangle(all);
    dc.setBackgroundTransparent(true);
    dc.setTextAlign(HAlign::Left, VAlign::Top);

    dc.setFont(m_fonts.font(3));
    const int kindWidth = dc.textExtent("Material ").cx + 8;
    int y = 6;
    for (const SetupPanelLine& line : SetupPanelLines(m_session.lineSetup)) {
        dc.setFont(m_fonts.font(3));
        dc.setTextColor(line.enabled ? kKindText : kDisabledText);
        dc.drawText({6, y}, line.kind);
        const int kindHeight = dc.textMetrics().height;
        dc.setFont(m_fonts.font(4));
        dc.setTextColor(line.enabled ? kText : kDisabledText);
        dc.drawText({6 + kindWidth, y}, line.text);
        y += kindHeight + 4;
        if (y > height())
            break;
    }
    emit painted();
}

} // namespace zefo
