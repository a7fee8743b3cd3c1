// The program's own buttons as the user meets them: clicked, pressed and dragged away, hovered, disabled.
#include "views/ui/TMyButton.h"

#include "platform/ui/Artwork.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"
#include "support/patience.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;

namespace {

// A window that writes down the commands its children send.
class CommandWindow : public Window {
public:
    CommandWindow()
    {
        addCommandTable().onRange(0, 65535, [this](int id) { commands.push_back(id); });
        resize(300, 120);
    }
    std::vector<int> commands;
};

QPixmap solid(QColor color, int size = 16)
{
    QPixmap p(size, size);
    p.fill(color);
    return p;
}

void moveMouse(QWidget* w, QPoint to, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

const QColor kFace(236, 233, 216);
const QColor kUpGlyph(0, 160, 0), kDownGlyph(200, 0, 200), kFocusGlyph(0, 200, 200);

bool pureBlue(const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }

struct GlyphButtonTest : ::testing::Test {
    GlyphButtonTest()
    {
        button = new TMyGlyphButton(&window, 26300, "Target", 10, 10, 97, 40, true);
        button->SetFaceColor(kFace);
        button->SetGlyph(solid(kUpGlyph), TMyGlyphButton::kGlyphUp);
        other->setFocusPolicy(Qt::StrongFocus);   // the keyboard focus starts elsewhere
        other->setGeometry(200, 10, 50, 20);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        other->setFocus();
    }
    QImage shot(const std::string& name) { return test::Screenshot(*button, name); }

    CommandWindow window;
    QWidget* other = new QWidget(&window);
    TMyGlyphButton* button;
};

} // namespace

TEST(TMyButton, ClickSendsItsIdToTheWindow)
{
    CommandWindow window;
    auto* holder = new QWidget(&window);   // the command goes up to the first window that takes commands
    auto* button = new TMyButton(holder, 12038, "Print", 7, 2, 125, 25, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->objectName(), QStringLiteral("id12038"));
    EXPECT_EQ(button->geometry(), QRect(7, 2, 125, 25));
    EXPECT_EQ(button->text(), QStringLiteral("Print"));
    EXPECT_TRUE(button->isDefault());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(window.commands, std::vector<int>{12038});
}

TEST_F(GlyphButtonTest, ClicksOnlyWhenReleasedOverItWhilePushed)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(window.commands, std::vector<int>{26300});

    // Press, move out while holding, release outside: the button pops up on leaving and nothing is sent.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(button->GetState(), TMyGlyphButton::BST_PUSHED | TMyGlyphButton::BST_FOCUS);
    moveMouse(button, QPoint(150, 20), Qt::LeftButton);
    EXPECT_EQ(button->GetState(), 0);
    EXPECT_FALSE(button->state() & TMyGlyphButton::kHighlighted);
    moveMouse(button, QPoint(20, 20), Qt::LeftButton);   // back over it: highlighted, not pushed again
    EXPECT_EQ(button->GetState(), 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(window.commands.size(), 1u);

    // The space bar pushes, its release clicks.
    button->setFocus();
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_TRUE(button->state() & TMyGlyphButton::kPushed);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_FALSE(button->state() & TMyGlyphButton::kPushed);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(window.commands, (std::vector<int>{26300, 26300}));

    // A click made through the base class, as accessibility tools and shortcuts make it, sends the command
    // once, at once or after the animated push; a disabled button takes none.
    QAbstractButton* base = button;
    window.commands.clear();
    base->click();
    EXPECT_EQ(window.commands, std::vector<int>{26300});
    base->animateClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.commands.size() >= 2; }, test::kPatience_ms));
    EXPECT_EQ(window.commands, (std::vector<int>{26300, 26300}));
    EXPECT_EQ(clicks.count(), 4);
    button->setEnabled(false);
    base->click();
    EXPECT_EQ(window.commands.size(), 2u);
}

TEST_F(GlyphButtonTest, HoverPushAndDisabledLooks)
{
    // Style 2: the 16-pixel glyph at the left edge, centred vertically (top (40 - 16) / 2 = 12), on the
    // platform's push-button panel in the face colour: framed, as a push button is.
    const QImage plain = shot("glyph-button");
    EXPECT_EQ(plain.pixelColor(0, 12), kUpGlyph);
    EXPECT_EQ(plain.pixelColor(15, 27), kUpGlyph);
    const auto nearFace = [](const QColor& c, const QColor& face) {
        return std::abs(c.red() - face.red()) < 40 && std::abs(c.green() - face.green()) < 40 &&
               std::abs(c.blue() - face.blue()) < 40;
    };
    EXPECT_TRUE(nearFace(plain.pixelColor(16, 12), kFace)) << plain.pixelColor(16, 12).name().toStdString();
    EXPECT_LT(plain.pixelColor(96, 20).lightness(), plain.pixelColor(90, 6).lightness() - 15);   // the frame
    EXPECT_EQ(test::PixelsIn(plain, plain.rect(), pureBlue), 0);   // no focus rectangle
    EXPECT_GT(test::InkIn(plain, QRect(18, 4, 76, 32), kFace), 20);   // the text right of the glyph

    // The mouse over it: blue text and a focus rectangle one pixel inside, the keyboard focus untouched.
    moveMouse(button, QPoint(50, 20), Qt::NoButton);
    EXPECT_FALSE(button->hasFocus());
    const QImage hover = shot("glyph-button-hover");
    EXPECT_GT(test::PixelsIn(hover, QRect(16, 0, 81, 40), pureBlue), 20);
    int dotted = 0;   // the rectangle's top edge, where the plain button has its panel
    for (int x = 1; x < 96; ++x)
        dotted += hover.pixelColor(x, 1) != plain.pixelColor(x, 1) ? 1 : 0;
    EXPECT_GT(dotted, 20);
    EXPECT_EQ(hover.pixelColor(0, 0), plain.pixelColor(0, 0));

    // Pushed: the up glyph and the text move by one pixel right and down.
    button->SetState(true);
    const QImage pushed = shot("glyph-button-pushed");
    EXPECT_NE(pushed.pixelColor(0, 12), kUpGlyph);
    EXPECT_EQ(pushed.pixelColor(2, 14), kUpGlyph);   // (1, 13) lies on the focus rectangle
    EXPECT_EQ(pushed.pixelColor(16, 28), kUpGlyph);
    // A down glyph, when there is one, is drawn in place instead.
    button->SetGlyph(solid(kDownGlyph), TMyGlyphButton::kGlyphDown);
    const QImage down = shot("glyph-button-down");
    EXPECT_EQ(down.pixelColor(0, 12), kDownGlyph);
    button->SetState(false);
    button->SetGlyph(solid(kFocusGlyph), TMyGlyphButton::kGlyphFocus);
    EXPECT_EQ(shot("glyph-button-focus").pixelColor(0, 12), kFocusGlyph);

    // Disabled without a disabled glyph: the up glyph on the disabled face, grey text (the focus glyph
    // would still win while the button keeps its highlight).
    button->SetGlyph(QPixmap(), TMyGlyphButton::kGlyphFocus);
    const QColor disabledFace(255, 240, 200);
    button->SetDisabledFaceColor(disabledFace);
    button->setEnabled(false);
    EXPECT_TRUE(button->state() & TMyGlyphButton::kDisabled);
    const QImage disabled = shot("glyph-button-disabled");
    EXPECT_EQ(disabled.pixelColor(0, 12), kUpGlyph);
    EXPECT_NE(disabled.pixelColor(90, 34), plain.pixelColor(90, 34));   // the panel in the disabled face
    const auto darkText = [](const QColor& c) { return c.lightness() < 60; };
    EXPECT_EQ(test::PixelsIn(disabled, QRect(16, 0, 81, 40), darkText), 0);
    EXPECT_GT(test::InkIn(disabled, QRect(16, 0, 81, 40), disabledFace, 20), 20);
}

TEST_F(GlyphButtonTest, StateAndStyleAnswers)
{
    EXPECT_EQ(button->GetState(), 0);
    button->SetState(true);
    EXPECT_EQ(button->GetState(), TMyGlyphButton::BST_PUSHED);
    moveMouse(button, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(button->GetState(), TMyGlyphButton::BST_PUSHED | TMyGlyphButton::BST_FOCUS);
    button->setEnabled(false);   // disabling releases the push
    EXPECT_EQ(button->GetState(), 0);

    EXPECT_TRUE(button->state() & TMyGlyphButton::kDefault);
    button->SetStyle(TMyGlyphButton::BS_PUSHBUTTON);
    EXPECT_FALSE(button->state() & TMyGlyphButton::kDefault);
    button->SetStyle(TMyGlyphButton::BS_DEFPUSHBUTTON);
    EXPECT_TRUE(button->state() & TMyGlyphButton::kDefault);

    // The has-glyph flag follows the up glyph; other kinds and unknown kinds do not set it.
    EXPECT_TRUE(button->state() & TMyGlyphButton::kHasGlyph);
    button->SetGlyph(QPixmap(), TMyGlyphButton::kGlyphUp);
    EXPECT_FALSE(button->state() & TMyGlyphButton::kHasGlyph);
    button->SetGlyph(solid(kDownGlyph), TMyGlyphButton::kGlyphDown);
    button->SetGlyph(solid(kDownGlyph), 2);
    EXPECT_FALSE(button->state() & TMyGlyphButton::kHasGlyph);
    button->LoadGlyphBitmap(4711, TMyGlyphButton::kGlyphUp);   // no such picture: a placeholder
    EXPECT_TRUE(button->state() & TMyGlyphButton::kHasGlyph);
    EXPECT_EQ(button->glyph(TMyGlyphButton::kGlyphUp).size(), QSize(32, 32));
}

TEST(TMyButton, InADialogAClickArrivesOnce)
{
    // A dialog delivers the clicked signal of its buttons as commands; the program's own buttons send
    // their clicks themselves, so the dialog must not deliver them a second time.
    struct CountingDialog : Dialog {
        CountingDialog() : Dialog(nullptr) { addCommandTable().onRange(100, 200, [this](int id) { commands.push_back(id); }); }
        std::vector<int> commands;
    } dialog;
    auto* push = new TMyButton(&dialog, 101, "Print", 5, 5, 80, 25, false);
    auto* glyph = new TMyGlyphButton(&dialog, 102, "Ok", 5, 40, 80, 30, false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(push, Qt::LeftButton);
    QTest::mouseClick(glyph, Qt::LeftButton);
    EXPECT_EQ(dialog.commands, (std::vector<int>{101, 102}));
}
