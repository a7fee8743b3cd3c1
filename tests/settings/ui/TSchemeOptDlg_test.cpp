// The scheme options dialog and its colour swatch as the user meets them: cells typed, kinds chosen with
// the keyboard, the colour dialog answered, OK and Cancel pressed; the main window's commands written down.
#include "settings/ui/TSchemeOptDlg.h"

#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "settings/ui/TColorControl.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

class SchemeOptionsTest : public testing::Test {
protected:
    SchemeOptionsTest() { SetMainCommandWindow(&mainWindow); }
    ~SchemeOptionsTest() override { SetMainCommandWindow(nullptr); }

    static void typeOver(TSchemeOptDlg& dlg, int id, const char* text)
    {
        auto* cell = dlg.control<QLineEdit>(id);
        ASSERT_NE(cell, nullptr) << id;
        cell->setFocus();
        cell->selectAll();
        QTest::keyClick(cell, Qt::Key_Backspace);
        QTest::keyClicks(cell, text);
    }
    static void click(QWidget* w, QPoint at = {}) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
    static void clickRadio(TSchemeOptDlg& dlg, int id)
    {
        QWidget* radio = dlg.control(id);
        click(radio, QPoint(6, radio->height() / 2));
    }
    // Chooses the kind with the keyboard, as far down the list as index.
    static void chooseKind(TSchemeOptDlg& dlg, int index)
    {
        auto* kinds = dlg.control<QComboBox>(TSchemeOptDlg::kKind);
        kinds->setFocus();
        while (kinds->currentIndex() < index)
            QTest::keyClick(kinds, Qt::Key_Down);
    }
    Options options;
    ScriptedUserHooks hooks;
    ScopedUserHooks installedHooks{hooks};
    RecordingTarget mainWindow;
};

} // namespace

TEST_F(SchemeOptionsTest, ShowsTheRecordAndRefusesSizesOutOfRange)
{
    options.scheme.angle = 270.0;
    const s_scheme_options before = options.scheme;
    TSchemeOptDlg dlg(nullptr, options);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "Spectrometer Scheme Options");
    EXPECT_EQ(CellText(&dlg, TSchemeOptDlg::kAngle), "270");
    EXPECT_EQ(CellText(&dlg, TSchemeOptDlg::kWidth), "8");
    EXPECT_EQ(CellText(&dlg, TSchemeOptDlg::kHeight), "2");
    EXPECT_EQ(CellText(&dlg, TSchemeOptDlg::kMargins), "24");
    EXPECT_TRUE(IsChecked(&dlg, TSchemeOptDlg::kBlack));
    auto* kinds = dlg.control<QComboBox>(TSchemeOptDlg::kKind);
    ASSERT_EQ(kinds->count(), 22);
    EXPECT_EQ(kinds->itemText(0), "target");
    EXPECT_EQ(kinds->itemText(4), "quadruple brush");
    EXPECT_EQ(kinds->itemText(21), "disable block");
    EXPECT_EQ(dlg.findChild<TColorControl*>()->Color(), options.scheme.colours[0]);

    const struct {
        int id;
        const char* typed;
        const char* message;
    } refused[] = {
        {TSchemeOptDlg::kWidth, "31", "Value is not in the range 1 to 30."},
        {TSchemeOptDlg::kMargins, "0", "Value is not in the range 1 to 100."},
        {TSchemeOptDlg::kHeight, "26", "Value is not in the range 1 to 25."},
        {TSchemeOptDlg::kWidth, "", "Check cells!"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.typed);
        const std::string kept = CellText(&dlg, row.id);
        typeOver(dlg, row.id, row.typed);
        hooks.messages.clear();
        click(dlg.control(IDOK));
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        const auto& m = hooks.messages[0];
        EXPECT_TRUE(m.text == row.message || m.caption == row.message) << m.caption << " / " << m.text;
        EXPECT_EQ(options.scheme, before);
        typeOver(dlg, row.id, kept.c_str());
    }
    EXPECT_TRUE(mainWindow.log.empty());

    // The largest width and the smallest margin are taken.
    typeOver(dlg, TSchemeOptDlg::kWidth, "30");
    typeOver(dlg, TSchemeOptDlg::kMargins, "1");
    typeOver(dlg, TSchemeOptDlg::kAngle, "-12.5");
    click(dlg.control(IDOK));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(options.scheme.Width, 30);
    EXPECT_EQ(options.scheme.Margin, 1);
    EXPECT_DOUBLE_EQ(options.scheme.angle, -12.5);
}

TEST_F(SchemeOptionsTest, AColourAloneLaysTheViewsOutOnceAndCancelKeepsTheRecord)
{
    const s_scheme_options before = options.scheme;
    const std::uint32_t chosen = 200u | (10u << 8) | (20u << 16);
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        mainWindow.log.clear();
        hooks.colorRequests.clear();
        TSchemeOptDlg dlg(nullptr, options);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        chooseKind(dlg, kSchemeWedge);
        auto* swatch = dlg.findChild<TColorControl*>();
        EXPECT_EQ(swatch->Color(), before.colours[kSchemeWedge]);
        // The colour dialog answers a colour, then is cancelled, which changes nothing.
        hooks.colorAnswers.push_back(chosen);
        hooks.colorAnswers.push_back(std::nullopt);
        click(swatch);
        EXPECT_EQ(swatch->Color(), chosen);
        click(swatch);
        EXPECT_EQ(dlg.WorkingColour(kSchemeWedge), chosen);
        EXPECT_EQ(swatch->Color(), chosen);
        EXPECT_EQ(hooks.colorRequests, (std::vector<std::uint32_t>{0u, 0u}));   // from black, not the yellow
        click(dlg.control(button));
        EXPECT_FALSE(dlg.isVisible());
    }
    s_scheme_options expected = before;
    expected.colours[kSchemeWedge] = 200u | (10u << 8) | (20u << 16);
    EXPECT_EQ(options.scheme, expected);
    EXPECT_EQ(mainWindow.log, std::vector<int>{19056});
    EXPECT_FALSE(IsGroupMarked(options, {GroupMask::Option, 12}));
}

TEST_F(SchemeOptionsTest, ANewBackgroundReopensTheSchemeAndMakeDefaultMarksItsGroup)
{
    TSchemeOptDlg dlg(nullptr, options);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    clickRadio(dlg, TSchemeOptDlg::kGrey);
    click(dlg.control(TSchemeOptDlg::kMakeDefault), QPoint(6, dlg.control(TSchemeOptDlg::kMakeDefault)->height() / 2));

    const QImage shot = Screenshot(dlg, "scheme-options-dialog");
    const QColor background = dlg.palette().color(QPalette::Window);
    const QRect ink = InkBounds(shot, background);
    EXPECT_GT(ink.width(), shot.width() * 3 / 4);
    EXPECT_GT(ink.height(), shot.height() * 3 / 4);
    // The swatch shows the target's colour.
    auto* swatch = dlg.findChild<TColorControl*>();
    const QRect swatchArea(swatch->mapTo(&dlg, QPoint(0, 0)), swatch->size());
    const QColor target = ColorFromRef(options.scheme.colours[kSchemeTarget]);
    EXPECT_GT(PixelsIn(shot, swatchArea, [&target](const QColor& c) { return c == target; }),
              swatchArea.width() * swatchArea.height() / 2);

    click(dlg.control(IDOK));
    EXPECT_EQ(options.scheme.bckgrnd, 0);
    EXPECT_EQ(mainWindow.log, (std::vector<int>{19027, 19027}));
    EXPECT_TRUE(IsGroupMarked(options, {GroupMask::Option, 12}));
}

TEST(TColorControl, DrawsItsColourWithALabelThatStaysReadableAndTellsItsDialog)
{
    struct Row {
        const char* what;
        QColor fill;
        bool whiteLabel;
    };
    const Row rows[] = {{"red", QColor(255, 0, 0), false}, {"the text colour", QColor(0, 0, 0), true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Dialog dlg(nullptr);
        auto* layout = new QVBoxLayout(&dlg);
        auto* swatch = new TColorControl(&dlg, 5666, 0x123456);
        swatch->setMinimumSize(120, 40);
        layout->addWidget(swatch);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        swatch->setPalette(palette);
        swatch->SetColor(RefFromColor(row.fill));
        int clicks = 0;
        dlg.addCommandTable().onNotify(5666, TColorControl::kColorClicked, [&clicks] { ++clicks; });
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        const QImage shot = Screenshot(*swatch, std::string("colour-control-") + (row.whiteLabel ? "black" : "red"));
        const QRect all = shot.rect();
        EXPECT_GT(PixelsIn(shot, all, [&row](const QColor& c) { return c == row.fill; }), all.width() * all.height() / 2);
        const int white = PixelsIn(shot, all, [](const QColor& c) { return c.lightness() > 200; });
        const int dark = PixelsIn(shot, all, [](const QColor& c) { return c.lightness() < 60; });
        // The label sits in the middle of the swatch.
        const QRect middle(all.width() / 4, all.height() / 4, all.width() / 2, all.height() / 2);
        if (row.whiteLabel) {
            EXPECT_GT(white, 20);
            EXPECT_GT(PixelsIn(shot, middle, [](const QColor& c) { return c.lightness() > 200; }), 20);
        } else {
            EXPECT_GT(dark, 20);
            EXPECT_EQ(white, 0);
        }
        QTest::mouseClick(swatch, Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
    }

    // The dialogs' data transfer: 0 out, 1 in, anything else nothing; always four bytes.
    TColorControl swatch(nullptr, 1, 0x00FF8040);
    std::uint32_t buffer = 0;
    EXPECT_EQ(swatch.Transfer(&buffer, 0), 4);
    EXPECT_EQ(buffer, 0x00FF8040u);
    buffer = 0x00010203;
    EXPECT_EQ(swatch.Transfer(&buffer, 2), 4);
    EXPECT_EQ(swatch.Color(), 0x00FF8040u);
    EXPECT_EQ(swatch.Transfer(&buffer, 1), 4);
    EXPECT_EQ(swatch.Color(), 0x00010203u);
    EXPECT_STREQ(TColorControl::GetClassNameA(), "ColorControl");
}
