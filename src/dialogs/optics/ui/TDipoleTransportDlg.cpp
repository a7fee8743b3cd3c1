#include "dialogs/optics/ui/TDipoleTransportDlg.h"

#include <utility>

#include "base/number_text.h"
#include "beamline/BLOCK_D.h"
#include "dialogs/optics/dipole_matrix_listing.h"
#include "dialogs/optics/ui/optics_controls.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyButton.h"
#include "views/web_addresses.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <cstdlib>
#include <tuple>

namespace zefo {

namespace {

constexpr const char* kCellFilter = "0-9.+ -";

struct CellPlace {
    int id;
    const char* code;   // TRANSPORT type code
    const char* title;
    int column, row;
};
constexpr CellPlace kCells[] = {
    {TDipoleTransportDlg::kHalfGap, "16.5", "g/2, cm", 0, 0},
    {TDipoleTransportDlg::kK1, "16.7", "K1", 0, 1},
    {TDipoleTransportDlg::kK2, "16.8", "K2", 0, 2},
    {TDipoleTransportDlg::kEntranceCurvature, "16.12", "1/R1, 1/m", 1, 0},
    {TDipoleTransportDlg::kEntranceAngle, "2.0", "Beta1, deg", 1, 1},
    {TDipoleTransportDlg::kFieldIndex, "", "n", 1, 2},
    {TDipoleTransportDlg::kSecondIndex, "", "beta", 1, 3},
    {TDipoleTransportDlg::kExitCurvature, "16.13", "1/R2, 1/m", 2, 0},
    {TDipoleTransportDlg::kExitAngle, "2.0", "Beta2, deg", 2, 1},
};

double cellValue(const QWidget* dialog, int id)
{
    return std::atof(CellText(dialog, id).c_str());
}

} // namespace

TDipoleTransportDlg::TDipoleTransportDlg(QWidget* parent, BLOCK_D& block, std::string saveFolder, int resourceId)
    : Dialog(parent, resourceId), m_block(block), m_saveFolder(std::move(saveFolder)), m_savedSecondOrder(block.GetCalculate2Order()),
      m_savedHalfGap(block.GetGapVert()), m_savedK1(block.GetK1()), m_savedK2(block.GetK2()),
      m_savedN(block.GetFieldIndex()), m_savedBeta(block.GetSecondOrderFieldIndex()),
      m_savedUseEntrance(block.GetUseFringeField()), m_savedUseExit(block.GetUseExitFringeF())
{
    setWindowTitle(QString::fromUtf8(block.GetName()));
    buildControls();
    // The copies Cancel puts back: both faces, the own first-order matrix and the six second-order ones.
    keepForCancel(m_block.EntranceFace());
    keepForCancel(m_block.ExitFace());
    keepForCancel(m_block.OwnMatrix());
    keepForCancel(m_block.OwnSecondOrder());
    addCommandTable()
        .on(9, this, &TDipoleTransportDlg::Help)
        .on(kCalculate, this, &TDipoleTransportDlg::CalculateMatrix)
        .on(kUseEntrance, this, &TDipoleTransportDlg::UpdateFaceCells)
        .on(kUseExit, this, &TDipoleTransportDlg::UpdateFaceCells);
}

TDipoleTransportDlg::~TDipoleTransportDlg() = default;

void TDipoleTransportDlg::buildControls()
{
    setFixedSize(620, 330);
    for (const CellPlace& c : kCells) {
        const int x = 16 + c.column * 200, y = 16 + c.row * 46;
        auto* title = new QLabel(
            QString::fromUtf8(c.title) + (*c.code ? QStringLiteral("  [%1]").arg(c.code) : QString()), this);
        title->setGeometry(x, y, 190, 18);
        OpticCell(this, c.id, {x, y + 18, 150, 24}, kCellFilter, 50);
    }
    auto* bend = new QLabel(this);
    SetControlId(bend, kBendLine);
    bend->setGeometry(216, 200, 390, 20);
    auto* bendTitle = new QLabel(QStringLiteral("Bend (as set in the dipole dialog: length, field):"), this);
    bendTitle->setGeometry(216, 182, 390, 18);
    const std::tuple<int, const char*, QRect> checks[] = {
        {kSecondOrder, "Calculate 2nd order\nmatrix elements", {16, 182, 190, 40}},
        {kUseEntrance, "Use ENTRANCE face of bending magnet in calculations", {216, 228, 400, 22}},
        {kUseExit, "Use EXIT face of bending magnet in calculations", {216, 252, 400, 22}},
    };
    for (const auto& [id, text, place] : checks) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        SetControlId(box, id);
        box->setGeometry(place);
    }
    const std::tuple<int, const char*, int, int> buttons[] = {
        {IDOK, "Copy These Calculations\nin the Block Matrix", 16, 18593},
        {kCalculate, "Calculate Optical matrix", 216, 18868},
        {IDCANCEL, "Cancel", 416, 18594},
        {9, " Help", 516, 18595},
    };
    for (auto [id, text, x, glyph] : buttons) {
        OpticButton(this, id, text, {x, 284, id == IDOK || id == kCalculate ? 190 : 90, 36}, glyph);
    }
}

void TDipoleTransportDlg::SetupWindow()
{
    SetChecked(this, kSecondOrder, m_block.GetCalculate2Order() != 0);
    SetChecked(this, kUseEntrance, m_block.GetUseFringeField());
    SetChecked(this, kUseExit, m_block.GetUseExitFringeF());
    const std::pair<int, double> values[] = {
        {kHalfGap, m_block.GetGapVert()},
        {kK1, m_block.GetK1()},
        {kK2, m_block.GetK2()},
        {kEntranceCurvature, m_block.EntranceFace().curvature},
        {kEntranceAngle, m_block.EntranceFace().angle},
        {kFieldIndex, m_block.GetFieldIndex()},
        {kSecondIndex, m_block.GetSecondOrderFieldIndex()},
        {kExitCurvature, m_block.ExitFace().curvature},
        {kExitAngle, m_block.ExitFace().angle},
    };
    for (auto [id, v] : values)
        SetCellText(this, id, StringPrintf("%.4g", v));
    SetCellText(this, kBendLine, DipoleBendLine(m_block.GetRadius(), m_block.GetAngle(), m_block.GetField()));
    control(IDOK)->setEnabled(false);   // nothing calculated yet
    UpdateFaceCells();
}

void TDipoleTransportDlg::UpdateFaceCells()
{
    const bool entrance = IsChecked(this, kUseEntrance), exit = IsChecked(this, kUseExit);
    m_block.SetUseFringeField(entrance);
    m_block.SetUseExitFringeF(exit);
    for (int id : {kHalfGap, kK1, kK2})
        control(id)->setEnabled(entrance || exit);
    for (int id : {kEntranceCurvature, kEntranceAngle})
        control(id)->setEnabled(entrance);
    for (int id : {kExitCurvature, kExitAngle})
        control(id)->setEnabled(exit);
}

void TDipoleTransportDlg::ReadCells()
{
    // Disabled cells are read too: their values stay with the block for when the face is used again.
    m_block.SetCalculate2Order(IsChecked(this, kSecondOrder) ? 1 : 0);
    m_block.SetGapVert(cellValue(this, kHalfGap));
    m_block.SetK1(cellValue(this, kK1));
    m_block.SetK2(cellValue(this, kK2));
    m_block.EntranceFace().curvature = cellValue(this, kEntranceCurvature);
    m_block.EntranceFace().angle = cellValue(this, kEntranceAngle);
    m_block.SetFieldIndex(cellValue(this, kFieldIndex));
    m_block.SetSecondOrderFieldIndex(cellValue(this, kSecondIndex));
    m_block.ExitFace().curvature = cellValue(this, kExitCurvature);
    m_block.ExitFace().angle = cellValue(this, kExitAngle);
}

void TDipoleTransportDlg::CalculateMatrix()
{
    ReadCells();
    control(IDOK)->setEnabled(true);
    m_block.CalculateMatrix(m_block.GetCalculate2Order());

    // The listing is in TRANSPORT's units (cm, mrad, percent) whatever flag the block keeps its map in.
    OPTICAL_MATRIX first = m_block.OwnMatrix();
    SecondOrderSet second = m_block.OwnSecondOrder();
    MATRIX::ConvertUnits(first, kUnitsCentimetre, kFirstOrderKind);
    second.ConvertUnits(kUnitsCentimetre);
    m_listing = new TListWin(this, nullptr, 0, m_saveFolder);
    m_listing->Create();
    m_listing->SetCaption(StringPrintf("Dipole Transport Calculations : %s", m_block.GetName()));
    for (const std::string& line : DipoleMatrixListing(first, second, m_block.GetCalculate2Order() != 0))
        m_listing->AddLine(line);
    m_listing->UpdateMetrics();
}

void TDipoleTransportDlg::CmOk()
{
    if (m_block.HasLinkedMap()) {
        if (MessageBox(
                "Kill link and continue?",
                "Matrix of this block is already linked to a COSY file. Are you sure you want to break this "
                "link and continue copy-process?",
                MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_block.ClearLinkedMap();
    }
    ReadCells();
    m_block.UpdateCumulativeMatrix();
    Dialog::CmOk();
}

void TDipoleTransportDlg::CmCancel()
{
    m_block.SetCalculate2Order(m_savedSecondOrder);
    m_block.SetGapVert(m_savedHalfGap);
    m_block.SetK1(m_savedK1);
    m_block.SetK2(m_savedK2);
    m_block.SetFieldIndex(m_savedN);
    m_block.SetSecondOrderFieldIndex(m_savedBeta);
    m_block.SetUseFringeField(m_savedUseEntrance);
    m_block.SetUseExitFringeF(m_savedUseExit);
    Dialog::CmCancel();   // faces and matrices from their copies
}

void TDipoleTransportDlg::Help()
{
    OpenWebPage(ProgramWebAddresses().documentationBase, "doc/trans/trans2.pdf#page=15",
                "the TRANSPORT dipole parameters");
}

} // namespace zefo
