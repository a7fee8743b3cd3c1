// File > Open of the sample document in the started program (offscreen, shipped data): from the menu
// command through the open dialog (answered as soon as it shows) and the reading of the document to the
// main window repainted.
#include "app/MainMenu.h"
#include "app/TApp.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/program_start.h"
#include "program_folder.h"
#include "qt_bench_main.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using zefo::bench::ProgramFolder;

struct StartedProgram {
    zefo::UserHooks silent;
    zefo::ScopedUserHooks hooks{silent};
    ProgramFolder folder;
    zefo::Session session;
    std::unique_ptr<zefo::TApp> app;
    std::string sample = std::string(ZEFO_SOURCE_DIR) + "/examples/48Ca_Be_two_dipoles.zpp";
    StartedProgram()
    {
        const char* argv[] = {"zefo"};
        zefo::RecordCommandLine(session.options.paths, folder.program.string() + "/", 1, argv);
        app = std::make_unique<zefo::TApp>(session);
        app->documentsFolder = [this] { return (folder.root / "Documents").string(); };
        if (!app->InitInstance())
            std::abort();
        QCoreApplication::processEvents();
    }
};

StartedProgram& program()
{
    static StartedProgram started;
    return started;
}

// Chooses the file in the next open dialog as soon as it is the active modal window.
void answerOpenDialog(const std::string& path)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
    });
    timer->start(0);
}

void BM_OpenTheSampleFromTheFileMenu(benchmark::State& state)
{
    StartedProgram& p = program();
    zefo::TFrame& frame = *p.app->Frame();
    QAction* open = frame.mainMenu()->action(24332);
    for (auto _ : state) {
        p.session.calculation.DocumentModifiedFlag = false;   // no save question
        answerOpenDialog(p.sample);
        open->trigger();
        frame.repaint();
    }
    if (p.app->MainWindow()->documentName != p.sample)
        state.SkipWithError("the sample was not opened");
}
BENCHMARK(BM_OpenTheSampleFromTheFileMenu)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zefo::bench::RunQtBenchmarks(argc, argv, [] { program().app.reset(); });
}
