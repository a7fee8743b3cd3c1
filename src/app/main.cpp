// The program's entry: the Qt application, the C number format for the core, the Qt user hooks, and the
// main window.
#include "platform/ui/QtUserHooks.h"
#include "platform/user_hooks.h"
#include "session/Session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication takes the user's locale; numbers read and printed by the core must keep the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("ZEFO++"));

    // The program-wide state: every context, installed for the whole run.
    zefo::ScopedSession session;
    session.state().options.paths.programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";

    zefo::QtUserHooks hooks(session.state().options.paths.programFolder);
    zefo::ScopedUserHooks installed(hooks);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZEFO++"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
