#pragma once
// What the material dialogs' tests share: installed options, scripted message boxes, a main window that
// records the commands it gets, the flags the thickness dialog sets, and layers to edit.
#include "dialogs/materials/ui/TThicknessDlg.h"
#include "base/installed.h"
#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zefo {

// A layer in a failure message: its formula, density and thickness in the current unit.
inline void PrintTo(const Compound& c, std::ostream* os)
{
    *os << c.FormulaText(-1) << (c.IsSolid() ? " solid " : " gas ") << c.GetDensity() << " g/cm3, "
        << c.GetThickness() << " in unit " << c.UnitIndex() << ", angle " << c.GetAngle();
}

} // namespace zefo

namespace zefo::test {

struct MaterialDialogTest : ::testing::Test {
    Options options;
    ScopedInstall<Options> installed{options};
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    RecordingTarget main;
    bool confirmed = true;        // the dialog clears it on opening
    bool documentModified = false;

    MaterialDialogTest() { SetMainCommandWindow(&main); }
    ~MaterialDialogTest() override { SetMainCommandWindow(nullptr); }

    MaterialDialogLinks links() { return {options, confirmed, documentModified}; }

    // A single element, thickness in unit (mg/cm2 by default).
    Compound element(int Z, double thickness, int unit = 1) const
    {
        return Compound(options.layerDefaults, Z, thickness, unit);
    }
    // Water as a mixture of H x2 and O, 100 mg/cm2.
    Compound water() const
    {
        Compound c = element(1, 100.0);
        c.SetIngredientUsed(1, true, false);
        c.SetIngredientZ(1, 8, false);
        EXPECT_TRUE(c.SetIngredientAtoms(0, 2, true));
        return c;
    }
    // Nitrogen gas, N2.
    Compound nitrogen() const
    {
        Compound c = element(7, 1.0);
        c.SetGas();
        EXPECT_TRUE(c.SetIngredientAtoms(0, 2, true));
        return c;
    }

    static void type(QWidget& dialog, int id, const char* text)
    {
        auto* cell = FindControl<QLineEdit>(&dialog, id);
        ASSERT_NE(cell, nullptr) << id;
        cell->setText(QString::fromUtf8(text));
    }
    static void click(QWidget& dialog, int id)
    {
        auto* button = FindControl<QAbstractButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    static std::string text(const QWidget& dialog, int id) { return CellText(&dialog, id); }
    // Shows the dialog and lets the commands it posted to itself run.
    static void open(QWidget& dialog)
    {
        dialog.show();
        QApplication::processEvents();
    }
};

} // namespace zefo::test
