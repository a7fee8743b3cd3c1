#pragma once
// What the optics dialog tests share: the separator line (48Ca -> 42Si, dipoles D1 and D2) with its
// session installed, a scripted user, a main window that writes down its commands, a calibrations folder
// of the test's own and the dialogs of the beam-line editor answered by the test.
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zefo::test {

struct OpticsDialogTest : ::testing::Test {
    SeparatorFixture line;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    RecordingTarget mainWindow;
    TempDir user;
    std::vector<int> opened;   // resources asked of the editor's dialogs
    std::function<int(int resource, BLOCK&)> answer = [](int, BLOCK&) { return IDCANCEL; };

    OpticsDialogTest()
    {
        SetMainCommandWindow(&mainWindow);
        line.state().options.paths.folderCalibrations = (user / "calibrations").string();
    }
    ~OpticsDialogTest() override { SetMainCommandWindow(nullptr); }

    Session& session() { return line.state(); }
    std::filesystem::path calibrations() const { return user / "calibrations"; }
    void writeCalibration(const std::string& name, const std::string& text)
    {
        WriteFile(calibrations() / name, text);
    }

    // The opener the dialogs get: it writes down the resource and answers as the test says.
    std::function<int(int, BLOCK&, QWidget*)> opener()
    {
        return [this](int resource, BLOCK& block, QWidget*) {
            opened.push_back(resource);
            return answer(resource, block);
        };
    }
    // The main window's commands once the posted ones have arrived.
    std::vector<int> commands()
    {
        QCoreApplication::processEvents();
        return mainWindow.log;
    }
};

// Types over a cell's text as the user would (its change notification arrives at once).
inline void TypeOver(QWidget* dialog, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(dialog, id);
    ASSERT_NE(cell, nullptr) << id;
    cell->setText(QString::fromUtf8(text));
}

} // namespace zefo::test
