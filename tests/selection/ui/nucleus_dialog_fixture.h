#pragma once
// The program state a choose-nucleus dialog opens in: the shipped data (status grid, masses), the start-up
// state with a line of the target and the stripper, scripted message boxes and a main window that writes
// down the commands it gets and can pick a nucleus on the chart.
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "session/current_fragment.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "support/installed_session.h"

#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QWidget>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace zefo::test {

// Types text over the whole text of the dialog's cell id, one key at a time.
inline void typeOver(QWidget& dlg, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(&dlg, id);
    ASSERT_NE(cell, nullptr) << id;
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, text);
}

// Clicks the dialog's button id, which must be shown.
inline void click(QWidget& dlg, int id)
{
    QWidget* button = FindControl(&dlg, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isVisible()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The main window as the dialogs meet it: every command is written down; 26205 (pick on the chart) makes
// the nucleus given the current fragment, as a pick does, and notes whether the watched dialog was hidden
// meanwhile.
class ChartPickingWindow : public QObject, public CommandTarget {
public:
    ChartPickingWindow() : CommandTarget(this)
    {
        addCommandTable().onRange(0, 65535, [this](int id) {
            log.push_back(id);
            if (id == kCmPickOnChart) {
                watchedHiddenDuringPick = watched && !watched->isVisible();
                if (pick)
                    CurrentFragment().AssignFullyStripped(*pick);
            }
        });
    }
    std::vector<int> log;
    std::optional<Celement> pick;   // none: the user cancels the pick
    QWidget* watched = nullptr;
    bool watchedHiddenDuringPick = false;
};

class NucleusDialogTest : public ::testing::Test {
protected:
    NucleusDialogTest()
    {
        BuildGlobalState(state(), LineAtStart::PermanentBlocksOnly);
        InitStartupTables(state());   // the setting and the current fragment
        SetMainCommandWindow(&main);
    }
    ~NucleusDialogTest() override { SetMainCommandWindow(nullptr); }

    Session& state() { return session.state(); }
    Creglage& current() { return SelectedFragment(state().lineSetup); }
    BeamLine& line() { return CurrentBeamLine(state().lineSetup); }

    // Appends a rigidity block (a dipole, named by its id: "D1") with electrons electrons stripped off the
    // fragment there, charge states on.
    BLOCK_Optic* addDipole(int electrons)
    {
        state().options.option.Display_ChargeState = 1;
        auto* dipole = static_cast<BLOCK_Optic*>(CreateBlock(blockkind::kDipole, nullptr, line().tail()));
        dipole->SetName(dipole->GetId(), true);
        dipole->SetChargeState(electrons);
        ResizeChargeStateArrays();
        return dipole;
    }
    // Appends a material block in which fragments are produced too (a secondary target).
    void addSecondaryTarget()
    {
        auto* material = static_cast<BLOCK_Compound_CS*>(CreateBlock(blockkind::kMaterial, nullptr, line().tail()));
        material->Material().SetThickness(300.0, 0);   // micron
        material->SetFlag(1);
    }

    InstalledSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    ChartPickingWindow main;
};

} // namespace zefo::test
