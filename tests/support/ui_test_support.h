#pragma once
// Helpers for driving modal windows and recording commands in the UI tests.
#include "platform/ui/CommandTarget.h"
#include "support/patience.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zefo::test {

// True when text in the font keeps its columns as the user sees them: ten narrow letters take the width of
// ten wide ones. Judged on the drawn advances, not on the font's fixed-pitch flag, which some monospaced
// faces do not set.
inline bool KeepsColumns(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const double wide = metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW"));
    return wide > 0.0 && std::abs(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")) - wide) < 0.5 &&
           std::abs(metrics.horizontalAdvance(QStringLiteral("..........")) - wide) < 0.5;
}

// Ends a modal window that a test left open: a dialog (a message box too) is rejected, another window
// closed, so that the event loop it runs returns.
inline void CloseLeftModal(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// Runs act on the next modal window as soon as it shows (from inside its event loop). act must close it,
// or hand it on to a later WhenModalShows. The test fails instead of waiting for ever when no modal window
// appears within the tests' patience, and when the window act was given is still open that long after act
// returned (an assertion in act that returned early, a dialog that refused to close): that window is then
// closed.
inline void WhenModalShows(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, clock] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            const QPointer<QWidget> given(modal);
            act(modal);
            if (!given || !given->isVisible())
                return;
            auto* watchdog = new QTimer;
            watchdog->setSingleShot(true);
            QObject::connect(watchdog, &QTimer::timeout, watchdog, [watchdog, given] {
                watchdog->deleteLater();
                if (!given || !given->isVisible() || !given->isModal())
                    return;
                ADD_FAILURE() << "a modal window was left open: " << given->windowTitle().toStdString();
                CloseLeftModal(given);
            });
            watchdog->start(kPatience_ms);
        } else if (clock->elapsed() > kPatience_ms) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    timer->start(5);
}

// The next file dialog chooses file as the user would, or is cancelled when file is empty. The name is
// typed into the dialog's name cell: QFileDialog::selectFile leaves that cell as it is while it has the
// keyboard focus (not to overwrite what the user types), and the focus arrives whenever the window system
// activates the dialog, so selectFile alone would now and then leave the cell empty and accept() would
// keep the dialog open. A file to open must exist (else the dialog would ask in a box of its own); a file
// saved over is replaced as when the user answers Yes. A dialog that still does not close fails the test
// and is cancelled.
inline void WhenFileDialogChooses(const std::filesystem::path& file)
{
    WhenModalShows([file](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "a file dialog was expected, not " << modal->metaObject()->className();
            CloseLeftModal(modal);
            return;
        }
        if (file.empty()) {
            dialog->reject();
            return;
        }
        const QString path = QString::fromStdString(file.string());
        if (dialog->acceptMode() == QFileDialog::AcceptOpen && !std::filesystem::exists(file)) {
            ADD_FAILURE() << "no such file to open: " << file.string();
            dialog->reject();
            return;
        }
        if (dialog->acceptMode() == QFileDialog::AcceptSave)
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(path);   // its folder, and the name while the cell has no focus
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);    // typed: taken with the focus in the cell too
        static_cast<QDialog*>(dialog)->accept();   // QFileDialog's own accept is protected
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the file dialog did not take " << file.string();
            dialog->reject();
        }
    });
}

// A click as the window system delivers it: to the top-level window holding the widget, at the point's
// place in it, from where Qt hands it on to the widget under the pointer. (QTest's clicks on a widget skip
// that first step, so an application event filter never sees the window's share of the click.)
inline void ClickThroughWindow(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QWidget* top = widget->window();
    ASSERT_NE(top->windowHandle(), nullptr);
    QTest::mouseClick(top->windowHandle(), button, {}, widget->mapTo(top, at));
}

// A click on a check box's or radio button's box, where the user clicks: a button laid out wider than its
// text takes no click at its middle.
inline void ClickButtonBox(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// A right click at `at` of widget as the window system reports it (a context-menu request to the widget
// under the point, handed on to its parents), then the entry `entry` of the menu that opens is chosen
// ("&" marks aside; an empty entry closes the menu). Returns the texts of the menu's entries, none when
// no menu opened.
inline std::vector<QString> ChooseFromContextMenu(QWidget* widget, QPoint at, const QString& entry)
{
    auto offered = std::make_shared<std::vector<QString>>();
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu && clock->elapsed() < kPatience_ms)
            return;
        timer->stop();
        timer->deleteLater();
        *done = true;
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString text = action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
            offered->push_back(text);
            if (text == entry)
                chosen = action;
        }
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    timer->start(5);
    QWidget* target = widget->childAt(at) ? widget->childAt(at) : widget;
    const QPoint local = target->mapFrom(widget, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &request);
    // A menu shown by exec has been handled by now; one shown by popup waits for the timer.
    QElapsedTimer waited;
    waited.start();
    while (!*done && waited.elapsed() < kPatience_ms + 1000)
        QTest::qWait(5);
    return *offered;
}

// The texts a window shows in its caption, labels, buttons, cells and lists (visible or not), as Qt draws
// them: a label in plain text keeps "&&" as two ampersands, a label with a buddy or a button takes "&&" for
// one and drops a single '&'.
inline std::vector<QString> ShownTexts(QWidget* window)
{
    const auto mnemonic = [](QString text) {
        return text.replace(QLatin1String("&&"), QString(QChar(0x1))).remove(QLatin1Char('&')).replace(QChar(0x1), '&');
    };
    std::vector<QString> texts{window->windowTitle()};
    for (QLabel* l : window->findChildren<QLabel*>())
        texts.push_back(l->buddy() ? mnemonic(l->text()) : l->text());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        texts.push_back(mnemonic(b->text()));
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        texts.push_back(e->text());
    for (QComboBox* c : window->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            texts.push_back(c->itemText(i));
    return texts;
}

// The shown texts that contain piece, one per line, for a test message; empty when none does.
inline std::string ShownTextsContaining(QWidget* window, const QString& piece)
{
    std::string out;
    for (const QString& t : ShownTexts(window))
        if (t.contains(piece))
            out += t.toStdString() + "\n";
    return out;
}

// A command target that writes down every command it gets, in order.
class RecordingTarget : public QObject, public CommandTarget {
public:
    RecordingTarget() : CommandTarget(this) { addCommandTable().onRange(0, 65535, [this](int id) { log.push_back(id); }); }
    std::vector<int> log;
};

} // namespace zefo::test
