// File > Open of the sample document in the started program (offscreen, shipped data): from the menu
// command through the open dialog (answered as soon as it shows) and the reading of the document to the
// main window repainted.
#include "platform/ui/MainMenu.h"
#include "app/TApp.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/program_start.h"
#include "qt_bench_main.h"
#include "started_program.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using zefo::bench::program;

const std::string kSample = std::string(ZEFO_SOURCE_DIR) + "/examples/48Ca_Be_two_dipoles.zpp";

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
    zefo::bench::StartedProgram& p = program();
    zefo::TFrame& frame = *p.app->Frame();
    QAction* open = frame.mainMenu()->action(24332);
    for (auto _ : state) {
        p.session.windows.DocumentModifiedFlag = false;   // no save question
        answerOpenDialog(kSample);
        open->trigger();
        frame.repaint();
    }
    if (p.app->MainWindow()->documentName != kSample)
        state.SkipWithError("the sample was not opened");
}
BENCHMARK(BM_OpenTheSampleFromTheFileMenu)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zefo::bench::RunQtBenchmarks(argc, argv, [] { program().app.reset(); });
}
