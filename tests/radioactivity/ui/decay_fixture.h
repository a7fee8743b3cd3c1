#pragma once
// A decay calculator dialog as the user meets it: the installed data (AME2020 masses, the isotope
// database), scripted message boxes and documents, and a user folder of its own where "Make it default"
// writes the settings file.
#include "dialogs/plotoptions/ui/TPlotCS2DB_Dlg.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "settings/settings_file.h"
#include "support/installed_session.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zefo::test {

class DecayDialogTest : public ::testing::Test {
protected:
    DecayDialogTest()
    {
        options().paths.userFolder = folder.path().string() + "/";
        options().paths.programFolderWritable = false;
    }

    Session& state() { return session.state(); }
    Options& options() { return state().options; }
    s_option& option() { return options().option; }
    bool settingsWritten() { return std::filesystem::exists(SettingsFileToWrite(options().paths)); }

    static std::string text(QWidget& dlg, int id) { return CellText(&dlg, id); }
    static bool shown(QWidget& dlg, int id)
    {
        QWidget* w = FindControl(&dlg, id);
        EXPECT_NE(w, nullptr) << id;
        return w && w->isVisible();
    }
    static void click(QWidget& dlg, int id)
    {
        auto* button = FindControl<QAbstractButton>(&dlg, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isVisible()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types a whole new text into an edit cell, as the user replacing it, then leaves the cell.
    static void type(QWidget& dlg, int id, const char* value, bool leave = true)
    {
        auto* edit = FindControl<QLineEdit>(&dlg, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(QString::fromLatin1(value));
        if (leave)
            emit edit->editingFinished();
    }
    // The plot-type question answered as a user asking for a map of a model's half-lives in the program's
    // own colours, over the chains of Z from zLow to zHigh.
    static void answerWithMap(QWidget& question, int model, int zLow, int zHigh)
    {
        click(question, TPlotCS2DB_Dlg::kTwoDimensional);
        click(question, TPlotCS2DB_Dlg::kInternalSource);
        type(question, TPlotCS2DB_Dlg::kUpperLimit, std::to_string(zHigh).c_str());
        type(question, TPlotCS2DB_Dlg::kLowerLimit, std::to_string(zLow).c_str());
        choose(question, TPlotCS2DB_Dlg::kFirstList, model);
        click(question, IDOK);
    }
    static void choose(QWidget& dlg, int id, int index)
    {
        auto* box = FindControl<QComboBox>(&dlg, id);
        ASSERT_NE(box, nullptr) << id;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    InstalledSession session;
    TempDir folder;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
};

} // namespace zefo::test
