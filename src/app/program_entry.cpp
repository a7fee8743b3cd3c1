#include "app/program_entry.h"

#include "app/TApp.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/program_start.h"
#include "session/startup_folders.h"
#include "views/ui/TMyGauge.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zefo {

namespace {

int g_terminationSocket[2] = {-1, -1};   // written by the signal handler, read in the event loop
volatile std::sig_atomic_t g_deadline_s = 0;
volatile std::sig_atomic_t g_requested = 0;

void onTerminationSignal(int)
{
    const int saved = errno;   // the handler must not change errno of the code it interrupted
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_terminationSocket[0], &byte, 1);
    // The first request arms the deadline; a repeated one must not put it off.
    if (!g_requested && g_deadline_s > 0)
        ::alarm(static_cast<unsigned>(g_deadline_s));   // async-signal-safe; SIGALRM's default ends the process
    g_requested = 1;
    errno = saved;
}

} // namespace

TerminationWatcher::TerminationWatcher(TApp& app, unsigned deadline_s)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_terminationSocket) != 0)
        return;
    // The handler never blocks on a full socket, whatever number of signals comes.
    ::fcntl(g_terminationSocket[0], F_SETFL, ::fcntl(g_terminationSocket[0], F_GETFL) | O_NONBLOCK);
    g_deadline_s = static_cast<std::sig_atomic_t>(deadline_s);
    g_requested = 0;
    m_notifier = std::make_unique<QSocketNotifier>(g_terminationSocket[1], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [&app] {
        char bytes[64];
        [[maybe_unused]] const ssize_t read = ::read(g_terminationSocket[1], bytes, sizeof bytes);
        app.EndOnTerminationRequest();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &m_previous[i]);
}

TerminationWatcher::~TerminationWatcher()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    g_deadline_s = 0;
    m_notifier.reset();
    ::close(g_terminationSocket[0]);
    ::close(g_terminationSocket[1]);
    g_terminationSocket[0] = g_terminationSocket[1] = -1;
}

// Seconds a termination request leaves the program before it ends regardless. A request that comes while
// the program still starts (data tables read, document opened) waits for the event loop, and on a busy
// machine that takes seconds; systemd gives a session's programs 90 s before it kills them, so 10 s keeps
// the recovery copy from being cut off by our own alarm and still ends a stuck program quickly.
constexpr unsigned kTerminationDeadline_s = 10;

int OwlMain(int argc, char** argv, const char* installedDataFolder)
{
    Session session;   // the program-wide state: the application installs and builds it
    const FoundProgramFolder program =
        ProgramFolderOf(QCoreApplication::applicationDirPath().toStdString() + "/", installedDataFolder);
    const std::string& programFolder = program.folder;
    RecordCommandLine(session.options.paths, programFolder, argc, argv);
    session.options.paths.programFolderInstalled = program.installed;

    QtUserHooks hooks(programFolder);
    hooks.progressWindow = MakeGaugeProgressWindow;   // the program's own progress window
    ScopedUserHooks installed(hooks);

    TApp app(session);
    hooks.statusBarText = [&app](const std::string& text) {
        app.SetStatusText(text.empty() ? nullptr : text.c_str());
    };
    TerminationWatcher termination(app, kTerminationDeadline_s);
    return app.Run();
}

} // namespace zefo
