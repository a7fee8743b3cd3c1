#include "app/program_entry.h"

#include "app/TApp.h"
#include "app/TFrame.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/program_start.h"
#include "views/ui/TMyGauge.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace zefo {

namespace {

int g_terminationSocket[2] = {-1, -1};   // written by the signal handler, read in the event loop

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_terminationSocket[0], &byte, 1);
}

// Turns SIGTERM into a close of the main window, handled in the event loop: the user is asked about an
// unsaved document and the program ends normally. Until the event loop runs, the request waits.
class TerminationWatcher {
public:
    explicit TerminationWatcher(TApp& app)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_terminationSocket) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_terminationSocket[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [&app] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(g_terminationSocket[1], &byte, 1);
            if (TFrame* frame = app.Frame())
                frame->close();
        });
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &m_previous);
    }
    ~TerminationWatcher()
    {
        if (!m_notifier)
            return;
        ::sigaction(SIGTERM, &m_previous, nullptr);
        m_notifier.reset();
        ::close(g_terminationSocket[0]);
        ::close(g_terminationSocket[1]);
        g_terminationSocket[0] = g_terminationSocket[1] = -1;
    }
    TerminationWatcher(const TerminationWatcher&) = delete;
    TerminationWatcher& operator=(const TerminationWatcher&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous {};
};

} // namespace

int OwlMain(int argc, char** argv)
{
    Session session;   // the program-wide state: the application installs and builds it
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    RecordCommandLine(session.options.paths, programFolder, argc, argv);

    QtUserHooks hooks(programFolder);
    hooks.progressWindow = MakeGaugeProgressWindow;   // the program's own progress window
    ScopedUserHooks installed(hooks);

    TApp app(session);
    hooks.statusBarText = [&app](const std::string& text) {
        app.SetStatusText(text.empty() ? nullptr : text.c_str());
    };
    TerminationWatcher termination(app);
    return app.Run();
}

} // namespace zefo
