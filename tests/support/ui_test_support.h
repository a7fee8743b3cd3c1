#pragma once
// Helpers for driving modal windows and recording commands in the UI tests.
#include "platform/ui/CommandTarget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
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

// Runs act on the next modal window as soon as it shows (from inside its event loop). act must close it.
// After 5 s without a modal window the test fails instead of hanging.
inline void WhenModalShows(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, clock] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    timer->start(5);
}

// The next file dialog chooses file as the user would, or is cancelled when file is empty.
inline void WhenFileDialogChooses(const std::filesystem::path& file)
{
    WhenModalShows([file](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (file.empty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog*>(dialog)->accept();   // QFileDialog's own accept is protected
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

// A command target that writes down every command it gets, in order.
class RecordingTarget : public QObject, public CommandTarget {
public:
    RecordingTarget() : CommandTarget(this) { addCommandTable().onRange(0, 65535, [this](int id) { log.push_back(id); }); }
    std::vector<int> log;
};

} // namespace zefo::test
