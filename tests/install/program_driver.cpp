// The hands of the installation test: loaded into the installed program (LD_PRELOAD) it works the program
// through its windows as a user would, knowing nothing of its insides but what the windows show. Once the
// main window shows the document named on the command line, it chooses Calculations > Transmission > One
// nucleus, answers the choose-nucleus question with OK (the nucleus it offers), and waits until the status
// bar counts one calculated nucleus. Each step is written as a line to the file $ZEFO_DRIVER_REPORT:
//   "opened <window title>", "calculated <count> <rate sum>", or "failed: <what>" (a box nobody expected,
//   or no progress within a minute).
// The test then ends the program from outside.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

namespace {

constexpr int kOneNucleus = 18869;       // the menu command, as its action carries it
constexpr int kPollMs = 100;
constexpr int kPatienceMs = 60000;
constexpr int kAnswerAfterMs = 500;

void report(const QString& line)
{
    QFile file(qEnvironmentVariable("ZEFO_DRIVER_REPORT"));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((line + "\n").toUtf8());
}

QMainWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<QMainWindow*>(w); frame && frame->isVisible())
            return frame;
    return nullptr;
}

// A left click in the middle of the button, pressed and released as the mouse does.
void clickWithTheMouse(QWidget* button)
{
    const QPointF middle(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(middle);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, middle, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &event);
    }
}

QString labelStarting(QWidget* window, const QString& start)
{
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->text().trimmed().startsWith(start))
            return label->text().trimmed();
    return {};
}

class Driver : public QObject {
public:
    Driver() : QObject(qApp)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start(kPollMs);
    }

private:
    enum class Step { WaitForDocument, ChooseCommand, AnswerQuestion, WaitForResult, Done };

    void fail(const QString& what)
    {
        report("failed: " + what);
        m_step = Step::Done;
        m_timer.stop();
    }

    void step()
    {
        m_waited += kPollMs;
        if (m_waited > kPatienceMs)
            return fail(QStringLiteral("no progress at step %1").arg(static_cast<int>(m_step)));
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !(m_step == Step::AnswerQuestion && modal->windowTitle() == QLatin1String("Choose nucleus"))) {
            QString text = modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                text += ": " + box->text();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return fail(QStringLiteral("a box nobody expected at step %1: ").arg(static_cast<int>(m_step)) +
                        text.simplified());
        }
        QMainWindow* frame = mainWindow();
        switch (m_step) {
        case Step::WaitForDocument:
            if (frame && frame->windowTitle().contains(QLatin1String("48Ca_Be_two_dipoles"))) {
                report("opened " + frame->windowTitle().simplified());
                next(Step::ChooseCommand);
            }
            break;
        case Step::ChooseCommand:
            for (QAction* action : frame->findChildren<QAction*>()) {
                if (action->property("zefoCommandId").toInt() != kOneNucleus)
                    continue;
                // The menu sets its items' states as it opens.
                for (QObject* owner : action->associatedObjects())
                    if (auto* menu = qobject_cast<QMenu*>(owner))
                        Q_EMIT menu->aboutToShow();
                if (!action->isEnabled())
                    return fail(QStringLiteral("One nucleus is not enabled"));
                // Chosen from an event of its own: the question's loop runs while this step waits.
                QTimer::singleShot(0, action, &QAction::trigger);
                return next(Step::AnswerQuestion);
            }
            return fail(QStringLiteral("no menu item One nucleus"));
        case Step::AnswerQuestion:
            // The question fills its cells once it shows: answered a moment later, as a user would.
            if (modal && m_waited >= kAnswerAfterMs) {
                auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("id1"));
                if (!ok)
                    return fail(QStringLiteral("no OK in the question"));
                QStringList cells;
                for (const QLineEdit* cell : modal->findChildren<QLineEdit*>())
                    cells << cell->text();
                report("answered " + modal->windowTitle().simplified() + ": " + cells.join(' '));
                clickWithTheMouse(ok);
                next(Step::WaitForResult);
            }
            break;
        case Step::WaitForResult:
            if (const QString count = labelStarting(frame, QStringLiteral("Ncalc=")); count == QLatin1String("Ncalc=1")) {
                report("calculated " + count + " " + labelStarting(frame, QStringLiteral("Sum=")));
                next(Step::Done);
                m_timer.stop();
            }
            break;
        case Step::Done: break;
        }
    }

    void next(Step step)
    {
        m_step = step;
        m_waited = 0;
    }

    QTimer m_timer;
    Step m_step = Step::WaitForDocument;
    int m_waited = 0;
};

// Runs while the application object is made; the driver starts with its first events.
void startDriver()
{
    if (!qEnvironmentVariableIsEmpty("ZEFO_DRIVER_REPORT"))
        QTimer::singleShot(0, qApp, [] { new Driver; });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
