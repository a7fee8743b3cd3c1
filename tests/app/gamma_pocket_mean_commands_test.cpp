// The gamma detector, the pocket calculator and the error-of-mean calculator reached from the menus: each
// command opens its window modelessly, beside the main window (the main window stays usable); the pocket
// calculator opens once more on each command.
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MainMenu.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

std::vector<Dialog*> OpenDialogs(int resource)
{
    std::vector<Dialog*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<Dialog*>(w); dialog && dialog->isVisible() && dialog->resourceId() == resource)
            found.push_back(dialog);
    return found;
}

} // namespace

TEST(GammaPocketMeanCommands, MenuItemsOpenTheirWindowsModelessly)
{
    StartedProgram p;
    struct Row {
        int command;
        int resource;
        const char* dialog;
        int openAfterTwo;   // windows after two commands
    };
    const Row rows[] = {
        {29911, 18804, "zefo::TGammaDetector", 2},
        {93, 91, "zefo::TCalc", 2},
        {24183, 4480, "zefo::TErrorMeanDlg", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dialog);
        p.messages().clear();
        ASSERT_NE(p.menu().action(row.command), nullptr);
        p.menu().action(row.command)->trigger();
        EXPECT_TRUE(SendCommand(p.frame(), row.command));
        QCoreApplication::processEvents();
        const std::vector<Dialog*> open = OpenDialogs(row.resource);
        ASSERT_EQ(static_cast<int>(open.size()), row.openAfterTwo);
        EXPECT_STREQ(open[0]->metaObject()->className(), row.dialog);
        EXPECT_FALSE(open[0]->isModal());
        for (const auto& m : p.messages())
            ADD_FAILURE() << m.caption << ": " << m.text;
        for (Dialog* dialog : open)
            dialog->reject();
        QCoreApplication::processEvents();
    }
}
