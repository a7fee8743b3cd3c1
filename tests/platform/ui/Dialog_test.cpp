#include "platform/ui/Dialog.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

struct Layer {
    double thickness_um = 0.0;
    bool makeDefault = false;
    int unit = 0;
    bool operator==(const Layer&) const = default;
};

// A dialog as the program writes them: a numeric cell with a live preview into the model, a check box,
// a combo box, OK and Cancel.
class LayerDlg : public Dialog {
public:
    LayerDlg(QWidget* parent, Layer& layer) : Dialog(parent, 1260), m_layer(layer)
    {
        auto* layout = new QVBoxLayout(this);
        auto add = [layout](QWidget* w, int id) {
            SetControlId(w, id);
            layout->addWidget(w);
            return w;
        };
        add(new QLineEdit(this), 3470);
        add(new QCheckBox("Make default", this), 5663);
        auto* units = static_cast<QComboBox*>(add(new QComboBox(this), 693));
        units->addItems({"micron", "mg/cm2"});
        static_cast<QPushButton*>(add(new QPushButton("OK", this), IDOK))->setDefault(true);
        add(new QPushButton("Cancel", this), IDCANCEL);
        addCommandTable()
            .onNotify(3470, EN_CHANGE, this, &LayerDlg::ThicknessChanged)
            .onNotify(693, CBN_SELCHANGE, this, &LayerDlg::UnitChanged)
            .on(5663, [this] { notes.push_back("make default clicked"); });
    }

    std::vector<std::string> notes;

protected:
    void SetupWindow() override
    {
        setNumericCell(3470, "0-9.eE+ -");
        SetCellValue(this, 3470, m_layer.thickness_um, "%.3f");
        SetChecked(this, 5663, m_layer.makeDefault);
        control<QComboBox>(693)->setCurrentIndex(m_layer.unit);
        keepForCancel(m_layer);
    }
    void CmOk() override
    {
        if (!CanClose())
            return;
        m_layer.thickness_um = CellValue(this, 3470);
        m_layer.makeDefault = IsChecked(this, 5663);
        SendToMainWindow(kCmSynchroniseState);
        PostToMainWindow(kCmRefreshSetupPanel);
        CloseWindow(IDOK);
    }

private:
    void ThicknessChanged()
    {
        notes.push_back(isSetUp() ? "edited" : "filled");
        if (isSetUp())
            m_layer.thickness_um = CellValue(this, 3470);   // live preview: the model follows the cell
    }
    void UnitChanged() { m_layer.unit = control<QComboBox>(693)->currentIndex(); }

    Layer& m_layer;
};

struct DialogTest : ::testing::Test {
    DialogTest() { SetMainCommandWindow(&main); }
    ~DialogTest() override { SetMainCommandWindow(nullptr); }
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::RecordingTarget main;
    Layer layer{12.5, false, 0};
};

} // namespace

TEST_F(DialogTest, KeyClicksThroughOkWriteTheModelAndSendTheRefreshes)
{
    LayerDlg dlg(nullptr, layer);
    dlg.show();
    auto* cell = dlg.control<QLineEdit>(3470);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(), "12.5");                      // "%.3f" tidied
    EXPECT_EQ(dlg.notes, (std::vector<std::string>{"filled"}));

    cell->selectAll();
    QTest::keyClicks(cell, "2x50,5e-1");                  // 'x' and ',' are not in the filter
    EXPECT_EQ(cell->text(), "2505e-1");
    QTest::mouseClick(dlg.control<QCheckBox>(5663), Qt::LeftButton);
    QTest::keyClick(cell, Qt::Key_Return);                // the default button: OK

    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_DOUBLE_EQ(layer.thickness_um, 250.5);
    EXPECT_TRUE(layer.makeDefault);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(dlg.notes.back(), "make default clicked");
    EXPECT_EQ(main.log, (std::vector<int>{kCmSynchroniseState}));
    QCoreApplication::processEvents();
    EXPECT_EQ(main.log, (std::vector<int>{kCmSynchroniseState, kCmRefreshSetupPanel}));
}

TEST_F(DialogTest, OkRefusesACellThatIsNotOneNumber)
{
    struct Row { const char* text; bool enabled; bool accepted; } rows[] = {
        {"12.5", true, true},   {"  7e-3 ", true, true}, {"-4", true, true},
        {"1.2.3", true, false}, {"", true, false},       {"-", true, false},
        {"1e", true, false},    {"", false, true},       // a disabled cell is not checked
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        hooks.messages.clear();
        main.log.clear();
        Layer edited = layer;
        LayerDlg dlg(nullptr, edited);
        dlg.show();
        auto* cell = dlg.control<QLineEdit>(3470);
        cell->setText(row.text);
        cell->setEnabled(row.enabled);
        dlg.accept();
        EXPECT_EQ(dlg.isVisible(), !row.accepted);
        if (row.accepted) {
            EXPECT_TRUE(hooks.messages.empty());
            EXPECT_EQ(dlg.result(), IDOK);
        } else {
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].caption, "Check cells!");
            EXPECT_EQ(hooks.messages[0].text, "Error!");
            EXPECT_EQ(hooks.messages[0].style, MB_ICONSTOP);
            EXPECT_TRUE(main.log.empty());               // nothing sent for a refused OK
            dlg.reject();
        }
    }
}

TEST_F(DialogTest, CancelRestoresTheKeptValues)
{
    const Layer before = layer;
    LayerDlg dlg(nullptr, layer);
    dlg.show();
    auto* cell = dlg.control<QLineEdit>(3470);
    cell->selectAll();
    QTest::keyClicks(cell, "99");
    auto* units = dlg.control<QComboBox>(693);
    units->setCurrentIndex(1);                           // as when the user picks "mg/cm2"
    emit units->activated(1);
    EXPECT_DOUBLE_EQ(layer.thickness_um, 99.0);          // the live preview changed the model
    EXPECT_EQ(layer.unit, 1);

    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), IDCANCEL);
    EXPECT_EQ(layer, before);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.log.empty());
}

TEST_F(DialogTest, ExecuteAnswersWithTheWindowsNumbers)
{
    struct Row { const char* what; std::function<void(LayerDlg&)> end; int answer; } rows[] = {
        {"OK button", [](LayerDlg& d) { QTest::mouseClick(d.control<QPushButton>(IDOK), Qt::LeftButton); }, 1},
        {"Cancel button", [](LayerDlg& d) { QTest::mouseClick(d.control<QPushButton>(IDCANCEL), Qt::LeftButton); }, 2},
        {"close box", [](LayerDlg& d) { d.close(); }, 2},
        {"Yes", [](LayerDlg& d) { d.CloseWindow(IDYES); }, 6},
        {"No", [](LayerDlg& d) { d.CloseWindow(IDNO); }, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Layer edited = layer;
        LayerDlg dlg(nullptr, edited);
        test::WhenModalShows([&](QWidget* modal) {
            EXPECT_EQ(modal, &dlg);
            row.end(dlg);
        });
        EXPECT_EQ(dlg.Execute(), row.answer);
    }
}

TEST_F(DialogTest, CreateShowsModelessAndTheDialogGoesWhenClosed)
{
    SingleInstance<LayerDlg> single;
    int made = 0;
    auto make = [&] {
        ++made;
        return new LayerDlg(nullptr, layer);
    };
    LayerDlg* first = single.show(make);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_TRUE(first->isSetUp());
    EXPECT_EQ(single.show(make), first);                 // the same one is brought forward
    EXPECT_EQ(made, 1);

    first->accept();                                     // OK ends it; it deletes itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(single);
    LayerDlg* second = single.show(make);
    EXPECT_EQ(made, 2);
    second->close();                                     // the close box too
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(single);
}

TEST_F(DialogTest, ADialogDestroyedWhileShownWithTheFocusInACell)
{
    // Deleting a dialog that is still shown (its parent window closes) hides it in QDialog's destructor:
    // the focused cell's notification must not reach the handlers, which are gone by then.
    auto* parent = new QWidget;
    auto* dlg = new LayerDlg(parent, layer);
    dlg->show();
    QApplication::setActiveWindow(dlg);
    dlg->control<QLineEdit>(3470)->setFocus();
    ASSERT_TRUE(dlg->control<QLineEdit>(3470)->hasFocus());
    delete parent;   // must not crash
    EXPECT_EQ(layer, (Layer{12.5, false, 0}));
}

// The window manager cuts a caption wider than its window ("Choose First c...er of rectangle"): a shown
// dialog is wide enough for its caption, whether its layout lets the window be resized or fixes its size.
TEST(DialogCaption, TheWindowIsAsWideAsItsCaption)
{
    const QString caption = QStringLiteral("Choose First corner of rectangle");
    for (const QLayout::SizeConstraint constraint : {QLayout::SetDefaultConstraint, QLayout::SetFixedSize}) {
        SCOPED_TRACE(constraint);
        Dialog dlg(nullptr, 1020);
        dlg.setWindowTitle(caption);
        auto* layout = new QVBoxLayout(&dlg);
        layout->setSizeConstraint(constraint);
        layout->addWidget(new QPushButton(QStringLiteral("OK")));
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QCoreApplication::processEvents();
        EXPECT_GE(dlg.width(), CaptionFitWidth(caption));
        // The content still fills the window: the button spans it.
        EXPECT_GE(dlg.findChild<QPushButton*>()->width(), CaptionFitWidth(caption) - 2 * 12);
    }
}
