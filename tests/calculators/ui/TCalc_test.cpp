// The pocket calculator's window as the user meets it: typed keys and button clicks reach the same
// engine, a typed key shows its button pushed for a moment, "deg"/"rad" convert the shown number, Esc
// closes, and the window is drawn in its colours.
#include "calculators/ui/TCalc.h"

#include "platform/ui/controls.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zefo;

namespace {

std::string Shown(const TCalc& calc) { return CellText(&calc, TCalc::kDisplay); }

std::unique_ptr<TCalc> OpenCalc()
{
    auto calc = std::make_unique<TCalc>(nullptr);
    calc->show();
    calc->activateWindow();
    return calc;
}

// Types text on the keyboard: characters as typed; '\r' is Enter, '\b' backspace.
void TypeKeys(TCalc& calc, const std::string& text)
{
    for (const char c : text) {
        if (c == '\r')
            QTest::keyClick(&calc, Qt::Key_Return);
        else if (c == '\b')
            QTest::keyClick(&calc, Qt::Key_Backspace);
        else
            QTest::keyClick(&calc, c);
    }
}

void ClickKey(TCalc& calc, int id)
{
    auto* button = calc.control<QAbstractButton>(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

TEST(CalcWindow, TypedKeysAndButtonsGiveTheResults)
{
    struct Case {
        const char* typed;        // on the keyboard
        std::vector<int> clicked; // then these buttons
        const char* shown;
    };
    const Case cases[] = {
        {"2", {'X', '1', '0', '='}, "1024"},
        {"200+10%", {}, "220"},
        {"50*10%", {}, "5"},
        {"0.1+0.2=", {}, "0.3"},
        {"5-5=", {}, "0.00000000e+00"},
        {"1/3\r", {}, "0.3333333333333"},
        {"2/3=", {}, "0.666666666667"},
        {"30", {'I'}, "0.5"},
        {"7/0=", {}, "Error"},
        {"7/0=5", {}, "Error"},
        {"7/0=5c", {}, "0"},
        {"1000", {'E'}, "Error"},
        {"12345678901234567890123", {}, "1234567890123456789012"},
        {"5+_", {}, "-5"},
        {"5+_3", {}, "3"},
        {"5+", {'_', '3'}, "3"},
        {"123\b\b", {}, "1"},
        {"", {'1', '2', '8', '/', '2', '=', 'Q'}, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto calc = OpenCalc();
        TypeKeys(*calc, c.typed);
        for (const int id : c.clicked)
            ClickKey(*calc, id);
        EXPECT_EQ(Shown(*calc), c.shown);
        calc->reject();
    }
}

TEST(CalcWindow, RadiansButtonConvertsWithTheUnitThatWasInForce)
{
    auto calc = OpenCalc();
    EXPECT_TRUE(IsChecked(calc.get(), TCalc::kDegrees));
    TypeKeys(*calc, "180");
    ClickKey(*calc, TCalc::kRadians);
    EXPECT_EQ(Shown(*calc), "3.14159265359");
    EXPECT_EQ(calc->calculator().angleUnit(), PocketCalculator::kRadians);
    // Back to degrees: the shown 3.14159265359 (rounded to 12 decimals) in degrees.
    ClickKey(*calc, TCalc::kDegrees);
    EXPECT_EQ(Shown(*calc), "180.000000000012");
    TypeKeys(*calc, "c0.5");
    ClickKey(*calc, TCalc::kRadians);   // 0.5 degrees in radians
    ClickKey(*calc, 'A');               // asin in radians now
    EXPECT_EQ(Shown(*calc), "0.008726757026");
    calc->reject();
}

TEST(CalcWindow, TypedKeyFlashesItsButton)
{
    auto calc = OpenCalc();
    auto* five = calc->control<QAbstractButton>('5');
    auto* equals = calc->control<QAbstractButton>('=');
    TypeKeys(*calc, "5");
    EXPECT_TRUE(five->isDown());
    // Released again when the flash's timer has run.
    EXPECT_TRUE(QTest::qWaitFor([five] { return !five->isDown(); }, test::kPatience_ms));
    TypeKeys(*calc, "\r");   // Enter shows "=" pushed
    EXPECT_TRUE(equals->isDown());
    EXPECT_TRUE(QTest::qWaitFor([equals] { return !equals->isDown(); }, test::kPatience_ms));
    calc->reject();
}

TEST(CalcWindow, EscapeClosesOnlyItsOwnWindow)
{
    auto first = OpenCalc();
    auto second = OpenCalc();
    TypeKeys(*first, "42");
    TypeKeys(*second, "7/0=");
    QTest::keyClick(second.get(), Qt::Key_Escape);   // even in the error state
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(Shown(*first), "42");
    first->reject();
}

TEST(CalcWindow, WindowIsDrawnBlueWithItsKeys)
{
    auto calc = OpenCalc();
    TypeKeys(*calc, "3.25");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calc.get()));
    const QImage shot = test::Screenshot(*calc, "pocket_calculator");
    EXPECT_GT(shot.width(), 150);
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(0, 0, 255));
    const int blue = test::PixelsIn(shot, shot.rect(), [](const QColor& c) { return c == QColor(0, 0, 255); });
    EXPECT_GT(blue, shot.width() * shot.height() / 20);
    // The display's text in light yellow, and the buttons' faces elsewhere.
    const QWidget* display = calc->control(TCalc::kDisplay);
    const QRect area(display->mapTo(calc.get(), QPoint(0, 0)), display->size());
    EXPECT_GT(test::PixelsIn(shot, area, [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 180; }),
              20);
    EXPECT_GT(test::InkIn(shot, shot.rect(), QColor(0, 0, 255)), shot.width() * shot.height() / 4);
    calc->reject();
}
