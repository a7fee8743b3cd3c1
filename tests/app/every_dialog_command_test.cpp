// Every dialog command of the main window's table, sent on the shipped sample document, opens a window
// that the program has registered: no "not built yet" box. Modal windows are answered with Cancel as they
// show; modeless ones are closed after each command.
#include "app/app_fixture.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "resultplots/ui/TBatchFileDlg.h"
#include "views/batch_rates.h"
#include "support/sample_document.h"
#include "views/main_window_commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kBatchRatesCommand = 7017;

std::set<QWidget*> visibleTopLevels()
{
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

// A batch run that knows no nucleus: it only records that it ran.
class BatchRecorder : public BatchRateSteps {
public:
    explicit BatchRecorder(bool& ran) { ran = true; }
    int StatusAt(int, int) override { return 0; }
    std::string SetNucleus(int, int) override { return {}; }
    void OptimizeTarget(bool) override {}
    void OptimizeChargeStates() override {}
    bool Tune() override { return true; }
    std::optional<BatchFigures> Calculate(bool) override { return std::nullopt; }
    double TargetThickness_mgcm2() override { return 0.0; }
    bool EscapePressed() override { return false; }
    void Progress(int, const std::string&) override {}
    double ClockSeconds() override { return 0.0; }
};

} // namespace

TEST(EveryDialogCommand, OpensARegisteredWindowOnTheSampleDocument)
{
    StartedProgram p;
    ASSERT_TRUE(ReadSampleDocument(p.session()));
    DialogRegistry& registry = p.window()->dialogRegistry();

    // Whatever modal window shows is recorded and cancelled (a message box the program shows meanwhile is
    // scripted and does not block).
    std::vector<std::string> modals;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&modals] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modals.emplace_back(modal->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    canceller.start(5);

    int checked = 0;
    for (const MainWindowCommand& command : MainWindowCommands()) {
        if (command.call != CommandCall::Dialog)
            continue;
        SCOPED_TRACE(testing::Message() << command.id << " " << command.handler << " (" << command.value << ")");
        ++checked;
        EXPECT_TRUE(registry.IsRegistered(command.value));
        p.messages().clear();
        modals.clear();
        const std::set<QWidget*> before = visibleTopLevels();
        EXPECT_TRUE(SendCommand(p.frame(), command.id));
        QApplication::processEvents();
        for (const auto& message : p.messages())
            EXPECT_NE(message.caption, kNotBuiltCaption) << message.text;

        std::vector<QPointer<QWidget>> opened;
        for (QWidget* w : visibleTopLevels())
            if (!before.count(w))
                opened.emplace_back(w);
        EXPECT_TRUE(!modals.empty() || !opened.empty()) << "no window opened";
        for (const QPointer<QWidget>& w : opened)
            if (w)
                w->close();
        QApplication::processEvents();
    }
    EXPECT_GT(checked, 0);
    canceller.stop();
}

// The batch command opens the batch dialog modeless and waits until it is gone: Cancel runs nothing, and
// "Calculate" hands the rectangle to the run.
TEST(EveryDialogCommand, TheBatchCommandWaitsForItsDialog)
{
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        StartedProgram p;
        ASSERT_TRUE(ReadSampleDocument(p.session()));
        bool ran = false;
        p.window()->batchSteps = [&ran] { return std::make_unique<BatchRecorder>(ran); };
        bool sawDialog = false;
        s_batch_options atOpen;   // the request as the command hands it to the dialog
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = dynamic_cast<TBatchFileDlg*>(w); dialog && dialog->isVisible() && !sawDialog) {
                    sawDialog = true;
                    atOpen = p.session().options.batch;
                    EXPECT_FALSE(dialog->isModal());
                    EXPECT_TRUE(p.window()->longCommandActive()) << "the command waits meanwhile";
                    if (auto* b = FindControl<QAbstractButton>(dialog, button))
                        b->click();
                }
        });
        answer.start(5);
        SendCommand(p.window(), kBatchRatesCommand);
        answer.stop();
        EXPECT_TRUE(sawDialog);
        EXPECT_FALSE(p.window()->longCommandActive());
        EXPECT_EQ(p.session().options.batch.start, button == IDOK ? 1 : 0);
        if (button == IDCANCEL) {
            EXPECT_FALSE(ran);
            EXPECT_EQ(p.session().options.batch, atOpen);
        } else {
            EXPECT_TRUE(ran);
        }
    }
}
