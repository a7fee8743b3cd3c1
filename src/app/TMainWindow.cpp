#include "app/TMainWindow.h"

#include "options/s_paths.h"
#include "platform/Canvas.h"
#include "platform/user_hooks.h"
#include "settings/s_version.h"

namespace zefo {

TMainWindow::TMainWindow(const s_paths& paths, QWidget* parent) : Window(parent), m_paths(paths)
{
    setObjectName(QStringLiteral("TMainWindow"));
}

TMainWindow::~TMainWindow() = default;

int TMainWindow::AskSaveChanges() { return IDNO; }

void TMainWindow::OpenRecentDocument(const std::string& fileName) { (void)fileName; }

void TMainWindow::Paint(Canvas& dc)
{
    dc.fillRect({0, 0, width(), height()}, {255, 255, 255});
    dc.setBackgroundTransparent(true);
    dc.setTextAlign(HAlign::Center, VAlign::Top);

    Font title;
    title.height = -36;
    title.weight = 700;
    dc.setFont(title);
    dc.setTextColor({0, 0, 128});
    int y = height() / 4;
    dc.drawText({width() / 2, y}, "Z E F O ++");
    y += dc.textMetrics().height * 3 / 2;

    Font text;
    text.height = -14;
    dc.setFont(text);
    dc.setTextColor({0, 0, 0});
    const int line = dc.textMetrics().height * 3 / 2;
    dc.drawText({width() / 2, y}, std::string("Version ") + kProgramVersion);
    y += 2 * line;
    dc.drawText({width() / 2, y}, "Program folder: " + m_paths.programFolder);
    y += line;
    dc.drawText({width() / 2, y}, "User folder: " + m_paths.userFolder);
}

} // namespace zefo
