// The beam-line scheme as the user meets it: the sample document's line drawn in its window, the highlight
// under the mouse, clicks that open the block dialogs through the registry, and the fit after a resize.
#include "beamline/line_in_force.h"
#include "support/patience.h"
#include "views/ui/TScheme.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "platform/RecordingCanvas.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "views/SchemeFit.h"
#include "views/SchemeSink.h"

#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

using namespace zefo;

namespace {

class FakeDialog : public Dialog {
public:
    FakeDialog(QWidget* parent, int resource) : Dialog(parent, resource) {}
};

// The main window as the scheme sees it: it writes down the commands it gets; the target and stripper
// commands run the given reaction (a material dialog that may be confirmed).
class FakeMainWindow : public QObject, public CommandTarget {
public:
    FakeMainWindow() : CommandTarget(this)
    {
        addCommandTable().onRange(0, 65535, [this](int id) {
            log.push_back(id);
            if (onCommand)
                onCommand(id);
        });
        SetMainCommandWindow(this);
    }
    ~FakeMainWindow() override { SetMainCommandWindow(nullptr); }
    std::vector<int> log;
    std::function<void(int)> onCommand;
};

// Paint regions the widget received.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

QColor QColorOf(Color c) { return QColor(c.r, c.g, c.b); }

// Moves the mouse onto a point of the widget, from its corner (a move to where the mouse already is would
// be dropped).
void PointAt(QWidget& widget, QPoint at)
{
    QTest::mouseMove(&widget, QPoint(0, 0));
    QTest::mouseMove(&widget, at);
}

// The sample document the installation ships: 48Ca on beryllium through the two-dipole separator, the line
// starting upward.
void ReadSampleDocument(Session& session)
{
    const std::filesystem::path path = std::filesystem::path(ZEFO_EXAMPLES_DIR) / "48Ca_Be_two_dipoles.zpp";
    Result<DocumentText> file = DocumentText::Load(path);
    ASSERT_TRUE(file) << file.error.message;
    DocumentFileContext context = DocumentFileContextOf(session);
    const Result<int> read = ReadDocumentFile(context, *file.value, filekind::kDocument, *file.value->VersionNumber(), false);
    ASSERT_TRUE(read) << read.error.message;
}

// The sample document in a scheme of 464 x 278 pixels, shown offscreen.
struct ShownScheme {
    ShownScheme()
    {
        ReadSampleDocument(s());
        EXPECT_EQ(s().options.scheme.angle, 270.0);
        EXPECT_NE(block(blockkind::kDipole, 2), nullptr);   // the line came from the file
        EXPECT_NE(block(blockkind::kWedge), nullptr);
        scheme.resize(464, 278);
        scheme.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&scheme));
    }
    Session& s() { return state.state(); }
    BLOCK* block(int kind, int n = 1) { return s().lineSetup.line->FindEnabledBlockOfKind(kind, n); }
    SchemeSettings settings() { return SchemeSettings::From(s().options); }
    // The scheme drawn again on a recording canvas at its scale and origin.
    RecordingCanvas drawing()
    {
        s_scheme_view view = scheme.view();
        RecordingCanvas dc;
        SchemeSink sink(dc, view);
        PaintScheme(sink, s().lineSetup.line->head(), settings());
        return dc;
    }
    // The middle of the first dipole's band, half-way through its bend.
    QPoint dipoleMiddle()
    {
        const RecordingCanvas dc = drawing();
        const Color dipole = settings().colours[kSchemeDipole];
        for (const auto& item : dc.items()) {
            if (item.op != RecordingCanvas::Op::Polygon || item.state.brush.color != dipole || item.points.size() < 6)
                continue;
            const std::size_t n = item.points.size() / 2;   // outer arc, then inner arc back
            const Point outer = item.points[n / 2], inner = item.points[2 * n - 1 - n / 2];
            return {(outer.x + inner.x) / 2, (outer.y + inner.y) / 2};
        }
        ADD_FAILURE() << "no dipole band drawn";
        return {};
    }
    static QPoint middle(const BLOCK* block)
    {
        const Rect& r = block->SchemeRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    test::InstalledSession state;
    FakeMainWindow mainWindow;
    DialogRegistry dialogs;
    TScheme scheme{nullptr, state.state(), dialogs};
};

} // namespace

TEST(TScheme, DrawsTheSampleLineCentredOnItsBackground)
{
    ShownScheme shown;
    EXPECT_EQ(shown.scheme.cursor().shape(), Qt::BitmapCursor);   // its own cursor
    const QImage shot = test::Screenshot(shown.scheme, "beam-line-scheme");
    const SchemeSettings settings = shown.settings();

    // The dipole's band in the dipole colour, the target's bar in the target colour.
    const QPoint dipole = shown.dipoleMiddle();
    EXPECT_EQ(shot.pixelColor(dipole), QColor(11, 120, 7));
    EXPECT_EQ(QColorOf(settings.colours[kSchemeDipole]), QColor(11, 120, 7));
    EXPECT_EQ(shot.pixelColor(ShownScheme::middle(shown.block(blockkind::kTarget))), QColor(128, 255, 255));

    // On the black picture: the corners are background, the ink is centred in the window.
    EXPECT_LT(shot.pixelColor(2, 2).lightness(), 40);
    EXPECT_LT(shot.pixelColor(461, 275).lightness(), 40);
    const QRect ink = test::InkBounds(shot, QColor(0, 0, 0));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 464 / 2, 6);
    EXPECT_NEAR(ink.center().y(), 278 / 2, 6);
    EXPECT_GT(ink.width(), 464 / 3);   // the line fills the window, not a corner of it
    EXPECT_GT(ink.height(), 278 / 2);
    EXPECT_GE(ink.left(), 0);
    EXPECT_LT(ink.right(), 464);

    // The grey picture for "bckgrnd" 0, after the next resize.
    shown.s().options.scheme.bckgrnd = 0;
    shown.scheme.resize(300, 200);
    const QImage grey = test::Screenshot(shown.scheme, "beam-line-scheme-grey");
    EXPECT_GT(grey.pixelColor(2, 2).lightness(), 150);
    EXPECT_EQ(grey.size(), QSize(300, 200));
}

TEST(TScheme, FitsAfterAResizeAndOnCommandAndOtherwiseKeepsItsScale)
{
    ShownScheme shown;
    TScheme& scheme = shown.scheme;
    const int fits = scheme.fitCount();
    const double scale = scheme.view().scale;

    // A longer line is drawn at the old scale until the scheme is told to fit.
    for (int i = 0; i < 6; ++i)
        CreateBlock(blockkind::kDipole, nullptr, shown.s().lineSetup.line->tail());
    scheme.repaint();
    EXPECT_EQ(scheme.view().scale, scale);
    EXPECT_EQ(scheme.fitCount(), fits);
    EXPECT_TRUE(SendCommand(&scheme, TScheme::kCmFit));
    EXPECT_EQ(scheme.fitCount(), fits + 1);
    EXPECT_LT(scheme.view().scale, scale);

    scheme.resize(600, 400);
    EXPECT_EQ(scheme.fitCount(), fits + 2);
    const QImage shot = test::Screenshot(scheme, "beam-line-scheme-long-line");
    const QRect ink = test::InkBounds(shot, QColor(0, 0, 0));
    EXPECT_NEAR(ink.center().x(), 300, 8);
    EXPECT_NEAR(ink.center().y(), 200, 8);
}

TEST(TScheme, TheMouseHighlightsADipoleAndAClickOpensItsDialog)
{
    ShownScheme shown;
    TScheme& scheme = shown.scheme;
    BLOCK* dipole = shown.block(blockkind::kDipole);
    const QPoint at = shown.dipoleMiddle();

    PaintWatch watch(scheme);
    PointAt(scheme, at);
    EXPECT_TRUE(dipole->IsSchemeHighlighted());
    // Its rectangle is drawn again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.painted.contains(at); }, test::kPatience_ms));
    const QImage lit = test::Screenshot(scheme, "beam-line-scheme-highlight");
    EXPECT_EQ(lit.pixelColor(at), QColor(0, 255, 255));

    // A left click opens the dipole's dialog for the dipole, with the scheme as parent; OK clears the
    // rates and fits the scheme again.
    struct Opened {
        int resource;
        QWidget* parent;
        BLOCK* block;
        int argument;
    };
    std::vector<Opened> opened;
    const auto fake = [&opened](int resource) {
        return [&opened, resource](const DialogRequest& r) {
            opened.push_back({resource, r.parent, r.block, r.argument});
            return new FakeDialog(r.parent, resource);
        };
    };
    shown.dialogs.Register(18507, "TBrhoDlg", DialogRegistry::Mode::Modal, fake(18507));
    shown.dialogs.Register(TScheme::kAcceptanceDialog, "TAccDlg", DialogRegistry::Mode::Modal,
                           fake(TScheme::kAcceptanceDialog));

    struct Row {
        Qt::MouseButton button;
        bool ok;
        int resource;
        std::vector<int> posted;
        int refits;
    };
    const Row rows[] = {
        // 26209 first: the set-up panel's refresh once the dialog is gone, OK or Cancel.
        {Qt::LeftButton, true, 18507, {26209, 26208}, 1},
        {Qt::LeftButton, false, 18507, {26209}, 0},
        {Qt::RightButton, true, 6096, {26209, 18877}, 0},
        {Qt::RightButton, false, 6096, {26209}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.resource << (row.ok ? " OK" : " Cancel"));
        opened.clear();
        shown.mainWindow.log.clear();
        PointAt(scheme, at);   // a fit clears the highlight; the mouse brings it back
        ASSERT_TRUE(dipole->IsSchemeHighlighted());
        const int fits = scheme.fitCount();
        test::WhenModalShows([&row](QWidget* modal) {
            if (row.ok)
                static_cast<QDialog*>(modal)->accept();
            else
                static_cast<QDialog*>(modal)->reject();
        });
        QTest::mouseClick(&scheme, row.button, {}, at);
        QCoreApplication::processEvents();   // the posted commands
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].resource, row.resource);
        EXPECT_EQ(opened[0].parent, &scheme);
        EXPECT_EQ(opened[0].block, dipole);
        EXPECT_EQ(shown.mainWindow.log, row.posted);
        EXPECT_EQ(scheme.fitCount(), fits + row.refits);
    }

    // Away from every block nothing is highlighted and a click opens nothing.
    PointAt(scheme, QPoint(2, 2));
    EXPECT_FALSE(dipole->IsSchemeHighlighted());
    opened.clear();
    QTest::mouseClick(&scheme, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(opened.empty());
}

TEST(TScheme, TargetAndStripperClicksAskTheMainWindowUnlessTheMechanismIsIsol)
{
    struct Row {
        const char* name;
        int kind;
        int mechanism;
        bool confirmed;             // the material dialog was closed with OK
        std::vector<int> commands;  // to the main window, sent and posted
    };
    const Row rows[] = {
        {"target, confirmed", blockkind::kTarget, 0, true, {18843, 26208}},
        {"target, cancelled", blockkind::kTarget, 0, false, {18843}},
        {"stripper, confirmed", blockkind::kStripper, 1, true, {18844, 26208}},
        {"target under ISOL", blockkind::kTarget, 8, true, {}},
        {"stripper under ISOL", blockkind::kStripper, 8, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShownScheme shown;
        shown.s().options.option.Mechanism_Reaction = row.mechanism;
        LineSetup& setup = shown.s().lineSetup;
        setup.MaterialDialogConfirmedFlag = true;   // left over from an earlier dialog
        shown.mainWindow.onCommand = [&setup, &row](int id) {
            if (id == 18843 || id == 18844)
                setup.MaterialDialogConfirmedFlag = row.confirmed;
        };
        // A stripper foil, so that the stripper is drawn.
        static_cast<BLOCK_Compound*>(setup.line->StripperAsBlock())->Material().SetThickness(20.0, 0);
        SendCommand(&shown.scheme, TScheme::kCmFit);
        shown.scheme.repaint();
        BLOCK* block = row.kind == blockkind::kTarget ? setup.line->head() : setup.line->StripperAsBlock();
        ASSERT_LT(block->SchemeRect().left, block->SchemeRect().right);
        const QPoint at = ShownScheme::middle(block);
        PointAt(shown.scheme, at);
        ASSERT_TRUE(block->IsSchemeHighlighted());
        QTest::mouseClick(&shown.scheme, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.mainWindow.log, row.commands);
    }
}
