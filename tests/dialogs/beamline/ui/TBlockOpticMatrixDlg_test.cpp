// The block optical matrix dialog as the user meets it: the local and global grids following each other on
// the timer, read-only blocks, switching the second order off and Cancel bringing it back, OK in any unit,
// the spectrometer matrix, and an outside map imported and linked through the file dialog.
#include "beamline/line_in_force.h"
#include "dialogs/beamline/ui/TBlockOpticMatrixDlg.h"

#include "line_editor_fixture.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/block_kinds.h"
#include "beamline/line_sweeps.h"
#include "dialogs/beamline/matrix_file.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/window_commands.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "views/ui/TListWin.h"

#include <QCheckBox>
#include <QLabel>

#include <filesystem>
#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

struct BlockMatrixTest : LineEditorTest {
    TempDir files;
    BEAM beam;

    BlockMatrixTest()
    {
        beam(kCoordX, 0) = 1.0;
        beam(kCoordA, 0) = 10.0;
        beam(kCoordY, 0) = 2.0;
        beam(kCoordB, 0) = 5.0;
        beam(kCoordD, 0) = 1.0;
    }
    // A dipole in section mode whose own matrix (mm) keeps what the test writes.
    BLOCK_Optic& section(const char* name, double xa, double aa = 1.0)
    {
        auto& b = *static_cast<BLOCK_Optic*>(append(blockkind::kDipole, name));
        b.OwnMatrix().SetUnit();
        b.OwnMatrix()(kCoordX, kCoordA) = xa;
        b.OwnMatrix()(kCoordA, kCoordA) = aa;
        b.OwnMatrix()(kCoordX, kCoordD) = 3.0;
        return b;
    }
    std::unique_ptr<TBlockOpticMatrixDlg> open(BLOCK_Optic& block)
    {
        RecalculateBeamLine(line());
        auto dlg = std::make_unique<TBlockOpticMatrixDlg>(nullptr, block, &beam, TBlockOpticMatrixDlg::kResource,
                                                          files.path().string());
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }
};

int cellId(int grid, int i, int j) { return TMatrixBaseDlg::CellId(grid, i, j); }
QLineEdit* cell(QWidget& dlg, int grid, int i, int j) { return FindControl<QLineEdit>(&dlg, cellId(grid, i, j)); }
double cellValue(QWidget& dlg, int grid, int i, int j) { return CellValue(&dlg, cellId(grid, i, j)); }

void expectNear(const MATRIX& a, const MATRIX& b, double tolerance)
{
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(a(i, j), b(i, j), tolerance) << "(" << i << "|" << j << ")";
}

} // namespace

TEST_F(BlockMatrixTest, WithoutAnOpticalBlockBeforeTheGlobalGridFollowsTheLocalOne)
{
    BLOCK_Optic& d = section("D1", 2.0);
    auto dlg = open(d);
    EXPECT_EQ(dlg->windowTitle(), "Optical matrix - D1");
    EXPECT_TRUE(IsChecked(dlg.get(), TBlockOpticMatrixDlg::kLocal));
    EXPECT_EQ(CellText(dlg.get(), TBlockOpticMatrixDlg::kKind), d.GetLongTypeName());
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(cell(*dlg, 1, kCoordX, j)->text(), cell(*dlg, 0, kCoordX, j)->text()) << j;
    EXPECT_TRUE(cell(*dlg, 1, kCoordX, kCoordA)->isReadOnly()) << "the global grid is computed";

    editorType(*dlg, cellId(0, kCoordX, kCoordA), "7.25");
    // The timer recomputes the global grid (on every second 500 ms tick).
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return cellValue(*dlg, 1, kCoordX, kCoordA) == 7.25; }, test::kPatience_ms));
    EXPECT_DOUBLE_EQ(cellValue(*dlg, 1, kCoordX, kCoordA), 7.25);
    // The beam behind the block: x = sqrt((1 * 1)^2 + (7.25 * 10)^2 + (3 * 1)^2) mm.
    EXPECT_NEAR(CellValue(dlg.get(), TOpticMatrixAndBeamDlg::kFirstBeamStatic), 72.569, 1e-3);
    dlg->reject();
}

TEST_F(BlockMatrixTest, EditingTheGlobalGridGivesTheLocalMatrixThroughThePreviousBlock)
{
    BLOCK_Optic& d1 = section("D1", 4.0, 0.5);
    BLOCK_Optic& d2 = section("D2", 1.0);
    RecalculateBeamLine(line());
    const OPTICAL_MATRIX P = d1.CumulativeMatrix();
    auto dlg = open(d2);
    QTest::mouseClick(FindControl<QAbstractButton>(dlg.get(), TBlockOpticMatrixDlg::kGlobal), Qt::LeftButton, {},
                      QPoint(6, 6));
    EXPECT_EQ(dlg->ActiveGrid(), 1u);
    EXPECT_FALSE(cell(*dlg, 1, kCoordX, kCoordA)->isReadOnly());
    EXPECT_TRUE(cell(*dlg, 0, kCoordX, kCoordA)->isReadOnly());
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), TBlockOpticMatrixDlg::kImportLink)->isVisible());
    editorType(*dlg, cellId(1, kCoordX, kCoordA), "12.5");
    dlg->Recalculate();   // the timer's tick
    QTest::mouseClick(FindControl<QAbstractButton>(dlg.get(), TBlockOpticMatrixDlg::kLocal), Qt::LeftButton, {},
                      QPoint(6, 6));
    // L x P gives the typed G back.
    const MATRIX LP = MATRIX::Multiply(dlg->Matrix(0), P);
    expectNear(LP, dlg->Matrix(1), 1e-9);
    EXPECT_NEAR(dlg->Matrix(1)(kCoordX, kCoordA), 12.5, 1e-12);
    dlg->reject();
}

TEST_F(BlockMatrixTest, BlocksThatComputeTheirMatrixOpenReadOnly)
{
    auto* plain = static_cast<BLOCK_Optic*>(append(blockkind::kDrift, "plain"));
    auto dlg = open(*plain);
    for (int grid = 0; grid < 2; ++grid)
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                EXPECT_TRUE(cell(*dlg, grid, i, j)->isReadOnly()) << grid << i << j;
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), TMatrixBaseDlg::kLoad)->isVisible());
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), TBlockOpticMatrixDlg::kImportLink)->isVisible());
    dlg->reject();

    // A multipole drift is edited, but never its (x|d) and (y|d).
    auto* quad = static_cast<BLOCK_Drift*>(append(blockkind::kDrift, "quad"));
    quad->SetKind(BLOCK_Drift::kMultipole);
    auto editable = open(*quad);
    EXPECT_FALSE(cell(*editable, 0, kCoordX, kCoordA)->isReadOnly());
    EXPECT_TRUE(cell(*editable, 0, kCoordX, kCoordD)->isReadOnly());
    EXPECT_TRUE(cell(*editable, 0, kCoordY, kCoordD)->isReadOnly());
    EXPECT_TRUE(FindControl<QWidget>(editable.get(), TMatrixBaseDlg::kLoad)->isVisible());
    editable->reject();
}

TEST_F(BlockMatrixTest, SecondOrderOffErasesItWithANoticeAndCancelBringsItBack)
{
    BLOCK_Optic& d = section("D1", 2.0);
    d.OwnSecondOrder()[0](1, 0) = 0.75;
    HighOrderElement e;
    const int idx[6] = {0, 0, 1, 0, 0, 0};
    e.Set(3, 0, kUnitsMillimetre, idx, 4.0);
    d.HighOrderElements().AddElement(e);
    d.SetSecondOrder(true);
    d.SetHighOrder(true);
    d.SetLinkedMapName("maps/kept.map");
    const SecondOrderSet second = d.OwnSecondOrder();
    const OPTICAL_MATRIX own = d.OwnMatrix();

    auto dlg = open(d);
    EXPECT_TRUE(IsChecked(dlg.get(), TBlockOpticMatrixDlg::kSecondOrderExists));
    EXPECT_TRUE(FindControl<QWidget>(dlg.get(), TBlockOpticMatrixDlg::kLocalViews)->isVisible());
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), TBlockOpticMatrixDlg::kGlobalViews)->isVisible());
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), TBlockOpticMatrixDlg::kImport)->isVisible());
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), TBlockOpticMatrixDlg::kRecalculateSecondOrder)->isVisible());
    auto* link = FindControl<QCheckBox>(dlg.get(), TBlockOpticMatrixDlg::kLink);
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->text(), "kept.map");

    ClickButtonBox(FindControl<QAbstractButton>(dlg.get(), TBlockOpticMatrixDlg::kNoSecondOrder));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Attention: Now this block is 1-st order!");
    EXPECT_EQ(hooks.messages[0].text, "This block: Second and High order values have been erased.");
    EXPECT_FALSE(d.HasSecondOrderMatrix());
    EXPECT_EQ(d.OwnSecondOrder()[0](1, 0), 0.0);
    EXPECT_TRUE(d.HighOrderElements().IsEmpty());
    EXPECT_FALSE(FindControl<QWidget>(dlg.get(), TBlockOpticMatrixDlg::kLocalViews)->isVisible());
    // Unlinking takes effect at once too.
    ClickButtonBox(link);
    EXPECT_FALSE(d.HasLinkedMap());
    editorType(*dlg, cellId(0, kCoordX, kCoordA), "9");
    dlg->Recalculate();   // the timer's tick

    dlg->reject();
    EXPECT_EQ(d.OwnSecondOrder(), second);
    EXPECT_EQ(d.OwnMatrix(), own);
    EXPECT_TRUE(d.HasSecondOrderMatrix());
    EXPECT_TRUE(d.HasHighOrderElements());
    ASSERT_EQ(d.HighOrderElements().GetItemsInContainer(), 1);
    EXPECT_EQ(d.HighOrderElements()[0], e);
    ASSERT_TRUE(d.HasLinkedMap());
    EXPECT_STREQ(d.GetLinkedMapName(), "maps/kept.map");
}

TEST_F(BlockMatrixTest, OkStoresTheLocalMatrixInMillimetresWhateverUnitIsShown)
{
    BLOCK_Optic& d = section("D1", 2.0);
    auto dlg = open(d);
    ClickButtonBox(FindControl<QAbstractButton>(dlg.get(), TOpticMatrixSimpleDlg::kCentimetre));
    EXPECT_DOUBLE_EQ(cellValue(*dlg, 0, kCoordX, kCoordA), 0.2);   // 2 mm/mrad = 0.2 cm/mrad
    editorType(*dlg, cellId(0, kCoordX, kCoordA), "0.45");
    main.log.clear();
    dlg->accept();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.OwnMatrix().GetUnits(), kUnitsMillimetre);
    EXPECT_NEAR(d.OwnMatrix()(kCoordX, kCoordA), 4.5, 1e-12);
    EXPECT_NEAR(d.CumulativeMatrix()(kCoordX, kCoordA), 4.5, 1e-12) << "the line was recalculated";
    EXPECT_EQ(sent(kCmClearRates), 1);
    // The caller's beam comes back in mm.
    EXPECT_EQ(beam.GetUnits(), kUnitsMillimetre);
    EXPECT_DOUBLE_EQ(beam(kCoordX, 0), 1.0);
}

TEST_F(BlockMatrixTest, TheSpectrometerMatrixOfTheLastBlockIsItsGlobalMatrix)
{
    section("D1", 2.0);
    section("D2", 3.0, 0.5);
    BLOCK_Optic& last = section("D3", 1.5, 2.0);
    auto dlg = open(last);
    const OPTICAL_MATRIX global = last.CumulativeMatrix();
    const OPTICAL_MATRIX own = last.OwnMatrix();
    OPTICAL_MATRIX shown;
    std::string caption;
    WhenModalShows([&](QWidget* modal) {
        auto* view = dynamic_cast<TOpticMatrixAndBeamDlg*>(modal);
        ASSERT_NE(view, nullptr);
        shown = view->Matrix(0);
        caption = view->Caption();
        view->accept();
    });
    ClickButtonBox(FindControl<QAbstractButton>(dlg.get(), TBlockOpticMatrixDlg::kSpectrometer));
    EXPECT_EQ(caption, "Spectrometer matrix");
    expectNear(shown, global, 1e-12);
    EXPECT_EQ(last.OwnMatrix(), own);
    EXPECT_TRUE(IsChecked(dlg.get(), TOpticMatrixSimpleDlg::kMillimetre));
    dlg->reject();
}

TEST_F(BlockMatrixTest, AMapIsImportedInCentimetresAndMayStayLinked)
{
    std::filesystem::create_directories(files.path() / "maps");
    WriteFile(files.path() / "maps" / "line.map",
              "     I  COEFFICIENT            ORDER EXPONENTS\n"
              " 0.9000000E+00 0.1000000E+00 0.2000000E+00 0.3000000E+00 0.4000000E+00 100000\n"
              " 0.1500000E+00-0.2500000E+00 0.3500000E+00 0.4500000E+00 0.5500000E+00 200000\n"
              " 0.0000000E+00 0.7000000E+00 0.0000000E+00 0.0000000E+00 0.0000000E+00 3000000\n");
    BLOCK_Optic& d = section("D1", 2.0);
    auto dlg = open(d);
    hooks.answers = {IDYES};
    WhenFileDialogChooses(files.path() / "maps" / "line.map");
    ClickButtonBox(FindControl<QAbstractButton>(dlg.get(), TBlockOpticMatrixDlg::kImportLink));
    EXPECT_TRUE(IsChecked(dlg.get(), TOpticMatrixSimpleDlg::kCentimetre));
    EXPECT_TRUE(IsChecked(dlg.get(), TBlockOpticMatrixDlg::kSecondOrderExists));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Link ?");
    EXPECT_EQ(hooks.messages[0].text, "Do you want to keep this link for following updates?");
    const double x[5] = {0.9, 0.1, 0.2, 0.3, 0.4};
    for (int r = 0; r < 5; ++r)
        EXPECT_DOUBLE_EQ(dlg->Matrix(0)(r, kCoordX), x[r]) << r;
    // (x|xx) 0.15 per cm, whichever unit the block keeps it in.
    OPTICAL_MATRIX xx = d.OwnSecondOrder()[0];
    MATRIX::ConvertUnits(xx, kUnitsCentimetre, kSecondOrderKind, 0);
    EXPECT_NEAR(xx(0, 0), 0.15, 1e-12);
    EXPECT_TRUE(d.HasHighOrderElements());
    ASSERT_TRUE(d.HasLinkedMap());
    EXPECT_STREQ(d.GetLinkedMapName(), "maps/line.map");
    auto* link = FindControl<QCheckBox>(dlg.get(), TBlockOpticMatrixDlg::kLink);
    EXPECT_TRUE(link->isVisible());
    EXPECT_TRUE(link->isChecked());
    EXPECT_EQ(link->text(), "line.map");

    // The local listing closes with the third-order term.
    ClickButtonBox(FindControl<QAbstractButton>(dlg.get(), TBlockOpticMatrixDlg::kLocalViews + 6));
    auto* listing = dlg->findChild<TListWin*>();
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->lines().lines().front(), "Block: \"D1\"    Matrices: \"LOCAL\"");
    EXPECT_EQ(listing->lines().lines().back().substr(0, 44), "          1    3     T / XXX     2-300000   ");

    dlg->accept();
    EXPECT_TRUE(d.HasSecondOrderMatrix());
    EXPECT_EQ(d.OwnMatrix().GetUnits(), kUnitsMillimetre);
    EXPECT_NEAR(d.OwnMatrix()(kCoordA, kCoordX), 0.01, 1e-12);   // 0.1 mrad/cm = 0.01 mrad/mm
}

TEST_F(BlockMatrixTest, ABrokenMapSaysWhyAndLeavesTheBlockAsItWas)
{
    WriteFile(files.path() / "short.map", " 1 2 3 4 5 100000\n 0.5 0.5 010000\n");
    WriteFile(files.path() / "empty.map", "no coefficients here\n");
    BLOCK_Optic& d = section("D1", 2.0);
    d.OwnSecondOrder()[0](1, 0) = 0.75;
    d.SetSecondOrder(true);
    const SecondOrderSet second = d.OwnSecondOrder();
    auto dlg = open(d);
    struct Row {
        const char* file;
        const char* text;
    };
    const Row rows[] = {{"short.map", "COSY line iterparetation error!"}, {"empty.map", "No COSY lines! Wrong file?"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        hooks.messages.clear();
        WhenFileDialogChooses(files.path() / row.file);
        ClickButtonBox(FindControl<QAbstractButton>(dlg.get(), TBlockOpticMatrixDlg::kImportLink));
        ASSERT_EQ(hooks.messages.size(), 1u) << "no link is offered";
        EXPECT_EQ(hooks.messages[0].text, row.text);
        EXPECT_EQ(d.OwnSecondOrder(), second);
        EXPECT_FALSE(d.HasLinkedMap());
        EXPECT_NEAR(dlg->Matrix(0)(kCoordX, kCoordA), 0.2, 1e-12) << "the grid keeps the block's matrix, in cm";
    }
    dlg->reject();
}

TEST_F(BlockMatrixTest, ScreenshotShowsBothGridsWithTheirNumbers)
{
    // A screen that holds the whole dialog: on a smaller one its contents scroll (tests/app checks that).
    ScopedScreenMetrics largeScreen({1920, 1200, 30});
    section("D1", 2.0);
    BLOCK_Optic& d2 = section("D2", 3.5, 0.5);
    auto dlg = open(d2);
    const QImage shot = Screenshot(*dlg, "block_optical_matrix");
    ASSERT_FALSE(shot.isNull());
    // Every cell of both grids holds a number drawn on the cell's own ground, and the two grids sit side by
    // side, the global one to the right.
    for (int grid = 0; grid < 2; ++grid)
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                QLineEdit* c = cell(*dlg, grid, i, j);
                const QRect area(c->mapTo(dlg.get(), QPoint(2, 2)), c->size() - QSize(4, 4));
                SCOPED_TRACE(std::to_string(grid) + std::to_string(i) + std::to_string(j));
                EXPECT_GT(InkIn(shot, area, shot.pixelColor(area.topLeft() + QPoint(1, 1))), 3);
            }
    EXPECT_GT(cell(*dlg, 1, 0, 0)->mapTo(dlg.get(), QPoint()).x(),
              cell(*dlg, 0, 0, 5)->mapTo(dlg.get(), QPoint()).x() + cell(*dlg, 0, 0, 5)->width());
    dlg->reject();
}
