// The element and compound choosers: what each returns, the compound list's sections and failures, and
// the periodic table as drawn.
#include "dialogs/materials/ui/TCompoundDlg.h"
#include "dialogs/materials/ui/TPTDlg.h"

#include "dialogs/materials/periodic_table_layout.h"
#include "material_dialog_fixture.h"
#include "support/font_aliases.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QComboBox>
#include <QFontInfo>
#include <QPushButton>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>

using namespace zefo;
using zefo::test::InkIn;
using zefo::test::PixelsIn;
using zefo::test::Screenshot;

namespace {

struct ChooserTest : test::MaterialDialogTest {
    // A folder of the test's own: ctest runs the cases of this fixture in parallel processes.
    test::TempDir dir;
    std::filesystem::path list = dir / "compound.dat";
    void writeList(const std::string& content) { std::ofstream(list, std::ios::binary) << content; }
};

} // namespace

TEST_F(ChooserTest, ElementButtonsCancelAndRightClick)
{
    struct Case { const char* what; int expectedZ, expectedResult; void (*act)(TPTDlg&); };
    const Case cases[] = {
        {"iron", 26, IDOK, [](TPTDlg& d) { QTest::mouseClick(d.control(12626), Qt::LeftButton); }},
        {"hydrogen", 1, IDOK, [](TPTDlg& d) { QTest::mouseClick(d.control(12601), Qt::LeftButton); }},
        {"fermium", 100, IDOK, [](TPTDlg& d) { QTest::mouseClick(d.control(12700), Qt::LeftButton); }},
        {"Cancel", 0, IDCANCEL, [](TPTDlg& d) { QTest::mouseClick(d.control(IDCANCEL), Qt::LeftButton); }},
        {"right click on the background", 0, IDCANCEL,
         [](TPTDlg& d) { QTest::mouseClick(&d, Qt::RightButton, {}, QPoint(4, 4)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int answer = -1;
        TPTDlg table(nullptr, TPTDlg::kResource, &answer);
        open(table);
        c.act(table);
        EXPECT_FALSE(table.isVisible());
        EXPECT_EQ(table.result(), c.expectedResult);
        EXPECT_EQ(table.PeriodicTableChoice(), c.expectedZ);
        EXPECT_EQ(answer, c.expectedZ);
    }
}

// The compound rows are columns of text: on a machine whose fonts send "monospace" elsewhere (a
// proportional face, or a monospaced one without the fixed-pitch flag) they still line up.
TEST_F(ChooserTest, CompoundRowsKeepTheirColumnsWhateverMonospaceIsOnTheMachine)
{
    if (!test::InFontAliasChild()) {
        test::RunThisTestUnderFontAliases(test::DesktopFontAliases());
        return;
    }
    writeList("*\nWater,H2O,1.0\n*\n*\n*\n");
    Compound layer = element(14, 100.0);
    TCompoundDlg dialog(nullptr, layer, list.string());
    open(dialog);
    EXPECT_TRUE(test::KeepsColumns(dialog.control(TCompoundDlg::kList0)->font()))
        << QFontInfo(dialog.control(TCompoundDlg::kList0)->font()).family().toStdString();
    dialog.reject();
}

TEST_F(ChooserTest, PeriodicTableAsDrawn)
{
    TPTDlg table(nullptr);
    open(table);
    const QImage shot = Screenshot(table, "periodic_table");
    ASSERT_FALSE(shot.isNull());
    const QColor ground = TPTDlg::background();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(213, 255, 255));
    EXPECT_EQ(shot.pixelColor(2, shot.height() - 3), ground);

    // Iron's button sits in period 4, group 8, right of manganese and left of cobalt, with dark ink (its
    // label) in its middle.
    QWidget* iron = table.control(12626);
    ASSERT_NE(iron, nullptr);
    EXPECT_EQ(qobject_cast<QPushButton*>(iron)->text(), "Fe");
    const QRect place = iron->geometry();
    EXPECT_EQ(place.y(), table.control(12619)->geometry().y());                 // K, group 1 of period 4
    EXPECT_GT(place.y(), table.control(12611)->geometry().bottom());            // below Na
    EXPECT_LT(table.control(12625)->geometry().right(), place.left());          // Mn
    EXPECT_GT(table.control(12627)->geometry().left(), place.right());          // Co
    const QRect label = place.adjusted(place.width() / 4, place.height() / 4, -place.width() / 4, -place.height() / 4);
    EXPECT_GT(PixelsIn(shot, label, [](const QColor& c) { return c.lightness() < 100; }), 5);
    // The gap of row 7 and the free corner hold no ink.
    const QRect gapBelowRa = table.control(12688)->geometry().translated(0, place.height() + 2);
    EXPECT_EQ(InkIn(shot, gapBelowRa, ground, 8), 0);

    // Clicking the button where it is drawn chooses iron.
    test::ClickThroughWindow(&table, Qt::LeftButton, place.center());
    EXPECT_EQ(table.PeriodicTableChoice(), 26);
}

TEST_F(ChooserTest, InputReplacesTheMaterialWithTheChosenRow)
{
    writeList("Test list\n"
              "* nuclear\nIron,Fe,7.874\nSteel,Fe69Cr20Ni9Mn2C1,8.0\n"
              "* plastics\n"
              "* liquids\nWater,H2O,1.0\n"
              "* gases\nNitrogen,N2,0.0011647\n");
    struct Case { const char* what; int section; int row; const char* formula; bool solid; double density; };
    const Case cases[] = {
        {"first row of section 0", 0, 0, "Fe", true, 7.874},
        {"five elements", 0, 1, "Fe69Cr20Ni9Mn2C", true, 8.0},
        {"a liquid", 2, 0, "H2O", true, 1.0},
        {"a gas", 3, 0, "N2", false, 0.0011647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Compound layer = element(14, 100.0, 1);
        layer.SetAngle(10.0);
        TCompoundDlg dialog(nullptr, layer, list.string());
        open(dialog);
        auto* combo = dialog.control<QComboBox>(TCompoundDlg::kList0 + c.section);
        EXPECT_EQ(combo->currentIndex(), 0);
        combo->setCurrentIndex(c.row);
        QTest::mouseClick(dialog.control(TCompoundDlg::kInput0 + c.section), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(layer.FormulaText(-1), c.formula);
        EXPECT_EQ(layer.IsSolid(), c.solid);
        EXPECT_EQ(layer.GetDensity(), c.density);
        EXPECT_EQ(layer.GetThickness(), 100.0);
        EXPECT_EQ(layer.GetAngle(), 10.0);
    }
}

TEST_F(ChooserTest, SectionsWithoutRowsAndAMissingList)
{
    writeList("*\n*\n*\nWater,H2O,1.0\n*\n");
    Compound layer = element(14, 100.0);
    const Compound before = layer;
    {
        TCompoundDlg dialog(nullptr, layer, list.string());
        open(dialog);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(dialog.control(TCompoundDlg::kInput0 + s)->isEnabled(), s == 2) << s;
        // The rows keep their columns in a fixed-pitch face.
        EXPECT_TRUE(test::KeepsColumns(dialog.control(TCompoundDlg::kList0)->font()));
        dialog.reject();
        EXPECT_EQ(dialog.result(), IDCANCEL);
        EXPECT_EQ(layer, before);
    }
    std::filesystem::remove(list);
    TCompoundDlg dialog(nullptr, layer, list.string());
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Can't open file!");
    EXPECT_EQ(hooks.messages[0].text, "Cannot read \"" + list.string() + "\": no such file.");
    EXPECT_EQ(layer, before);
}
