// The program's start as the user meets it, with the shipped installation data (offscreen):
// - in the process: the application's start (folders, state, frame, the main window's set-up of stages 2-9
//   and its views) until the chart of nuclides has painted for the first time;
// - as a process: the built program started in a fresh program folder until its event loop has taken the
//   close request sent as soon as it runs, and the process has ended.
#include "app/TApp.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/program_start.h"
#include "views/ui/TIsoTable.h"
#include "program_folder.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using zefo::bench::ProgramFolder;

// Notes the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void BM_StartToFirstPaintOfTheChart(benchmark::State& state)
{
    zefo::UserHooks silent;
    zefo::ScopedUserHooks hooks(silent);
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFolder folder;
        zefo::Session session;
        const char* argv[] = {"zefo"};
        zefo::RecordCommandLine(session.options.paths, folder.program.string() + "/", 1, argv);
        PaintWatch watch;
        state.ResumeTiming();
        {
            zefo::TApp app(session);
            app.userFolderPlaces = [&folder] { return zefo::UserFolderPlaces{(folder.root / "Documents").string(), {}, {}}; };
            if (!app.InitMainWindow())
                std::abort();
            app.MainWindow()->ensureSetup();
            app.MainWindow()->chart()->installEventFilter(&watch);
            app.Frame()->showMaximized();
            for (int guard = 0; !watch.painted && guard < 100000; ++guard)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPaintOfTheChart)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProcessStartToEventLoopAndEnd(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFolder folder;
        fs::copy_file(ZEFO_EXECUTABLE, folder.program / "zefo");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", QString::fromStdString(folder.root.string()));
        process.setProcessEnvironment(env);
        state.ResumeTiming();
        process.start(QString::fromStdString((folder.program / "zefo").string()), {});
        process.waitForStarted(10000);
        // The settings file appears early in the start, once the close request is watched for; the request
        // then waits for the event loop, which runs once the main window is set up and shown.
        while (!fs::exists(folder.program / "zefopp.ini"))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        process.terminate();
        process.waitForFinished(30000);
        state.PauseTiming();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            state.SkipWithError("the program did not end normally");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcessStartToEventLoopAndEnd)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return zefo::bench::RunQtBenchmarks(argc, argv); }
