#include "dialogs/beamline/ui/TBlockOpticMatrixDlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/block_kinds.h"
#include "beamline/cosy_map.h"
#include "dialogs/beamline/matrix_file.h"
#include "dialogs/beamline/ui/TOpticMatrixSimpleCancelDlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "views/ui/TListWin.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <sstream>

namespace zefo {

namespace {

// Shared by every open matrix dialog, as the one indicator the user watches: 1 shows it.
bool s_blockMatrixBlink = true;

constexpr const char* kSecondOrderViewLetters = "XTYFLD";

} // namespace

TBlockOpticMatrixDlg::TBlockOpticMatrixDlg(QWidget* parent, BLOCK_Optic& block, BEAM* inputBeam, int resource,
                                           std::string filesFolder)
    : TOpticMatrixAndBeamDlg(parent, block.OwnMatrix(), inputBeam, block.GetName(),
                             block.GetKind() == blockkind::kRotate, resource, filesFolder),
      m_block(block), m_model(block), m_mapFolder(std::move(filesFolder))
{
    const std::string caption = std::string("Optical matrix - ") + block.GetName();
    setWindowTitle(QString::fromStdString(caption));
    SetReady(false);
    m_matrixCount = 2;
    m_secondOrder = block.HasSecondOrderMatrix();
    m_highOrder = block.HasHighOrderElements();
    m_matrix[1] = std::make_unique<OPTICAL_MATRIX>();

    m_mapFileData.filter = "COSY log file (*.*)|*.*";
    m_mapFileData.initialDir = m_mapFolder;
    m_mapFileData.defaultExt = "*";

    // The local grid, as the base built it, goes into its group beside the global one.
    auto* column = static_cast<QVBoxLayout*>(layout());
    QLayoutItem* localItem = column->takeAt(0);
    QLayout* localCells = localItem->layout();
    localCells->setParent(nullptr);
    auto* localBox = new QGroupBox(QStringLiteral("Block matrix"));
    auto* localLayout = new QVBoxLayout(localBox);
    localLayout->addLayout(localCells);

    auto* globalBox = new QGroupBox(QStringLiteral("Global matrix"));
    auto* globalLayout = new QVBoxLayout(globalBox);
    QGridLayout* globalCells = MakeCellGrid(1, {"1.  X", "2.  T", "3.  Y", "4.  P", "5.  L", "6.  D"},
                                            {"X", "T", "Y", "P", "L", "D"});
    const int unitIds[6] = {kColumnUnitX1, 0, kColumnUnitY1, 0, kColumnUnitL1, 0};
    for (int k = 0; k < 6; ++k) {
        const bool angle = k == kCoordA || k == kCoordB;
        auto* label = new QLabel(k == kCoordD ? QStringLiteral("/[%]") : angle ? QStringLiteral("/[mrad]") : QString());
        if (unitIds[k])
            SetControlId(label, unitIds[k]);
        globalCells->addWidget(label, 7, k + 1, Qt::AlignHCenter);
    }
    globalLayout->addLayout(globalCells);
    auto* globalRow = new QHBoxLayout;
    globalRow->addWidget(new QLabel(QStringLiteral("Det =")));
    globalRow->addWidget(withId(new QLabel(QStringLiteral("0")), kDeterminant1));
    globalRow->addStretch();
    globalRow->addWidget(MakeButton(kInverse1, "Inverse"));
    m_loadButton[1] = MakeButton(kLoad1, "Load");
    globalRow->addWidget(m_loadButton[1]);
    globalRow->addWidget(MakeButton(kSave1, "Save"));
    globalLayout->addLayout(globalRow);

    auto* formula = new QVBoxLayout;
    formula->addStretch();
    formula->addWidget(new QLabel(QStringLiteral("G\ni")));
    formula->addWidget(new QLabel(QStringLiteral("=   L\n     i")));
    formula->addWidget(new QLabel(QStringLiteral("*  G\n    i - 1")));
    formula->addStretch();
    auto* matrices = new QHBoxLayout;
    matrices->addWidget(localBox);
    matrices->addLayout(formula);
    matrices->addWidget(globalBox);
    column->insertLayout(0, matrices);

    // Which grid is edited, the block's kind and the live-recalculation indicator.
    auto* choice = withId(new QGroupBox(QStringLiteral("Matrices")), 1270);
    auto* choiceLayout = new QVBoxLayout(choice);
    choiceLayout->addWidget(withId(new QRadioButton(QStringLiteral("Block (local)")), kLocal));
    choiceLayout->addWidget(withId(new QRadioButton(QStringLiteral("Global")), kGlobal));
    choiceLayout->addWidget(new QLabel(QStringLiteral("G - Global, L - Block (Local)")));
    auto* kind = withId(new QLabel(QStringLiteral("Dispersive")), kKind);
    kind->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* indicator = withId(new QLabel(QStringLiteral("\u25CF")), kIndicator);
    indicator->setStyleSheet(QStringLiteral("color: rgb(0, 160, 0)"));
    QSizePolicy keepPlace = indicator->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    indicator->setSizePolicy(keepPlace);

    // Second order of the local matrix, with its views.
    auto* second = withId(new QGroupBox(QStringLiteral("Second Order LOCAL matrix")), 1520);
    auto* secondLayout = new QGridLayout(second);
    secondLayout->addWidget(withId(new QRadioButton(QStringLiteral("Non")), kNoSecondOrder), 0, 0);
    secondLayout->addWidget(withId(new QRadioButton(QStringLiteral("Exist")), kSecondOrderExists), 0, 1);
    secondLayout->addWidget(new QLabel(QStringLiteral("only for Monte Carlo transmission")), 0, 2, 1, 5);
    secondLayout->addWidget(new QLabel(QStringLiteral("2-nd\norder")), 1, 0, 2, 1);
    for (int set = 0; set < 2; ++set) {
        const int first = set == 0 ? kLocalViews : kGlobalViews;
        for (int i = 0; i < 7; ++i) {
            QPushButton* b = MakeButton(first + i, i < 6 ? std::to_string(i + 1).c_str() : "view");
            QSizePolicy policy = b->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            b->setSizePolicy(policy);
            secondLayout->addWidget(b, 1 + set, 1 + i);
        }
    }

    // The outside map, its link and the whole line's matrix.
    auto* outside = new QHBoxLayout;
    outside->addWidget(MakeButton(kImportLink, "Import/link COSY map"));
    outside->addWidget(MakeButton(kImport, "Import COSY map"));
    outside->addWidget(withId(new QLabel(QStringLiteral("Link to COSY map")), kLinkLabel));
    outside->addWidget(withId(new QCheckBox(QStringLiteral("cosy file name")), kLink));
    outside->addStretch();
    outside->addWidget(MakeButton(kSpectrometer, "Spectrometer matrix"));
    outside->addWidget(MakeButton(kRecalculateSecondOrder, "Second Order"));

    auto* settings = new QHBoxLayout;
    settings->addWidget(choice);
    auto* kindColumn = new QVBoxLayout;
    kindColumn->addWidget(kind);
    kindColumn->addWidget(indicator, 0, Qt::AlignHCenter);
    settings->addLayout(kindColumn);
    settings->addWidget(second, 1);
    auto* settingsBox = new QWidget;
    settingsBox->setLayout(settings);
    AddAboveButtons(settingsBox);
    auto* outsideBox = new QWidget;
    outsideBox->setLayout(outside);
    AddAboveButtons(outsideBox);

    m_buttonRow->addWidget(MakeButton(IDCANCEL, "Cancel"));
    m_buttonRow->addWidget(MakeButton(kHelp, "Help"));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("id%1").arg(kTimer));
    connect(m_timer, &QTimer::timeout, this, &TBlockOpticMatrixDlg::EvTimer);

    addCommandTable()
        .on(kLocal, this, &TBlockOpticMatrixDlg::CmMatrices)
        .on(kGlobal, this, &TBlockOpticMatrixDlg::CmMatrices)
        .on(kSpectrometer, this, &TBlockOpticMatrixDlg::CmSpectrometerMatrix)
        .on(kHelp, [] {})
        .on(kSave1, [this] { CmSaveMatrix(kSave1); })
        .on(kLoad1, [this] { CmLoadMatrix(kLoad1); })
        .on(kNoSecondOrder, this, &TBlockOpticMatrixDlg::CmSecondOrder)
        .on(kSecondOrderExists, this, &TBlockOpticMatrixDlg::CmSecondOrder)
        .onRange(kLocalViews, kLocalViews + 6, this, &TBlockOpticMatrixDlg::CmViewSecondOrder)
        .onRange(kGlobalViews, kGlobalViews + 6, this, &TBlockOpticMatrixDlg::CmViewSecondOrder)
        .onRange(kImportLink, kImport, this, &TBlockOpticMatrixDlg::CmImportMap)
        .on(kLink, this, &TBlockOpticMatrixDlg::CmLink);
}

TBlockOpticMatrixDlg::~TBlockOpticMatrixDlg()
{
    m_timer->stop();
}

void TBlockOpticMatrixDlg::SetupWindow()
{
    TOpticMatrixAndBeamDlg::SetupWindow();
    SetReady(false);
    Matrix(1) = m_model.GlobalFromLocal(Matrix(0));
    ShowMatrix(0);
    ShowMatrix(1);
    SetChecked(this, kLocal, true);
    SetChecked(this, kGlobal, false);
    SetChecked(this, kNoSecondOrder, !m_secondOrder);
    SetChecked(this, kSecondOrderExists, m_secondOrder);
    SetCellText(this, kKind, m_block.GetLongTypeName());
    control(kRecalculateSecondOrder)->hide();
    SetReady(true);
    CmSecondOrder();
    if (BlockMatrixModel::IsReadOnlyBlock(m_block))
        m_readOnly = true;
    Recalculate();
    UpdateCells(0);
    UpdateCells(1);
    ShowUnitLabels();
    control(kImport)->hide();
    control(kImportLink)->setVisible(m_activeGrid == 0 && !m_readOnly);
    SetChecked(this, kLink, m_block.HasLinkedMap());
    CmLink();
    m_timer->start(kTimerPeriod_ms);
}

void TBlockOpticMatrixDlg::UpdateCells(int grid)
{
    TOpticMatrixSimpleDlg::UpdateCells(grid);
    if (grid != 0)
        return;
    for (int row : {kCoordX, kCoordY})
        if (BlockMatrixModel::IsDispersionLocked(m_block, row, kCoordD))
            if (auto* cell = control<QLineEdit>(CellId(0, row, kCoordD)))
                cell->setReadOnly(true);
}

void TBlockOpticMatrixDlg::ShowUnitLabels()
{
    TOpticMatrixSimpleDlg::ShowUnitLabels();
    const std::string unit = m_units ? "cm" : "mm";
    for (int id : {kColumnUnitX1, kColumnUnitY1, kColumnUnitL1})
        SetCellText(this, id, "/[" + unit + "]");
}

void TBlockOpticMatrixDlg::EvTimer()
{
    s_blockMatrixBlink = !s_blockMatrixBlink;
    control(kIndicator)->setVisible(s_blockMatrixBlink);
    if (s_blockMatrixBlink)
        Recalculate();
}

void TBlockOpticMatrixDlg::Recalculate()
{
    if (IsBusy())
        return;
    const int active = static_cast<int>(m_activeGrid);
    ReadCells(active);
    if (active == 0) {
        Matrix(1) = m_model.GlobalFromLocal(Matrix(0));
        if (m_secondOrder) {
            // The cumulative second order follows the local matrix as it is typed.
            m_block.OwnMatrix() = Matrix(0);
            m_block.UpdateCumulativeSecondOrder();
        }
        ShowMatrix(1);
    } else {
        Matrix(0) = m_model.LocalFromGlobal(Matrix(1));
        ShowMatrix(0);
    }
    TransportBeam(Matrix(1));
    ShowBeam();
}

void TBlockOpticMatrixDlg::CmMatrices()
{
    if (!IsReady())
        return;
    m_activeGrid = IsChecked(this, kLocal) ? 0 : 1;
    Recalculate();
    CmSecondOrder();
    control(kImportLink)->setVisible(m_activeGrid == 0 && !m_readOnly);
    UpdateCells(0);
    UpdateCells(1);
}

void TBlockOpticMatrixDlg::setButtonsVisible(int first, bool visible)
{
    for (int id = first; id < first + 6; ++id)
        control(id)->setVisible(visible);
}

void TBlockOpticMatrixDlg::CmSecondOrder()
{
    if (!IsReady())
        return;
    const bool was = m_secondOrder;
    m_secondOrder = IsChecked(this, kSecondOrderExists);
    if (!m_secondOrder)
        m_highOrder = false;
    setButtonsVisible(kLocalViews, m_secondOrder && m_activeGrid == 0);
    setButtonsVisible(kGlobalViews, m_secondOrder && m_activeGrid == 1);
    if (was && !m_secondOrder) {
        m_block.ClearHigherOrders();
        MessageBox("Attention: Now this block is 1-st order!",
                   "This block: Second and High order values have been erased.", MB_OK | MB_ICONINFORMATION);
    }
}

void TBlockOpticMatrixDlg::CmLoadMatrix(int id)
{
    if (m_secondOrder) {
        if (MessageBox("Only 1-st order!", "Warning!\nSecond and High order values will be erased.\nContinue?",
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        SetReady(false);
        m_secondOrder = false;
        SetChecked(this, kNoSecondOrder, true);
        SetChecked(this, kSecondOrderExists, false);
        SetReady(true);
        CmSecondOrder();
    }
    m_block.ClearHigherOrders();
    TOpticMatrixSimpleDlg::CmLoadMatrix(id == kLoad ? kLoad : kLoad1);
    TransportBeam(Matrix(1));
    ShowBeam();
}

void TBlockOpticMatrixDlg::CmViewSecondOrder(int id)
{
    if (!IsReady())
        return;
    const bool global = id >= kGlobalViews;
    const int index = id - (global ? kGlobalViews : kLocalViews);
    SecondOrderSet& set = global ? m_block.CumulativeSecondOrder() : m_block.OwnSecondOrder();
    if (index < 6) {
        MATRIX::ConvertUnits(set[index], static_cast<int>(m_units), kSecondOrderKind, index);
        MATRIX copy = set[index];
        const std::string caption = StringPrintf("Second order matrix: %s  %d (d[%c]/dd)", global ? "global" : "local",
                                                 index + 1, kSecondOrderViewLetters[index]);
        TOpticMatrixSimpleCancelDlg view(this, copy, caption.c_str(), global ? 1 : 2, 0, kSecondOrderResource,
                                         m_mapFolder);
        if (view.Execute() == IDOK)
            set[index] = copy;
        return;
    }
    const MATRIX& first = Matrix(global ? 1 : 0);
    auto* list = new TListWin(this, nullptr, 0, m_mapFolder);
    list->Create();
    list->SetCaption(SecondOrderListingTitle(m_block, global));
    for (const std::string& line : SecondOrderListing(m_block, global, first, static_cast<int>(m_units)))
        list->AddLine(line);
    list->UpdateMetrics();
}

void TBlockOpticMatrixDlg::switchUnits(int units)
{
    SetReady(false);
    SetChecked(this, kMillimetre, units == 0);
    SetChecked(this, kCentimetre, units != 0);
    SetReady(true);
    TOpticMatrixAndBeamDlg::CmUnits();
}

void TBlockOpticMatrixDlg::CmSpectrometerMatrix()
{
    switchUnits(kUnitsMillimetre);
    Recalculate();
    const OPTICAL_MATRIX line = m_model.SpectrometerMatrix(Matrix(0));
    TOpticMatrixAndBeamDlg view(this, line, InputBeam(), "Spectrometer matrix", true, kSpectrometerResource,
                                m_mapFolder);
    view.setWindowTitle(QStringLiteral("Global spectrometer matrix"));
    view.Execute();
}

void TBlockOpticMatrixDlg::CmImportMap(int id)
{
    SetBusy(true);
    const int grid = id == kImportLink ? 0 : 1;
    if (const char* linked = m_block.GetLinkedMapName()) {
        std::string full = linked;
        MakeFullPath(full, m_mapFolder);
        SplitFileNameAndFolder(m_mapFolder, full, m_mapFileData);
    }
    const auto chosen = OpenFileDialog(this, "Import COSY map", m_mapFileData);
    if (!chosen) {
        SetBusy(false);
        return;
    }
    CosyMapCounters counters;
    int status = 1;
    std::string text;
    std::string why;
    if (!ReadTextFile(chosen->path, text, &why)) {   // a regular file only: no folder, no FIFO wait
        MessageBox(chosen->path, "Can't open the matrix file to read!\n" + why, MB_ICONSTOP);
        status = kCosyMapNoFile;
    } else {
        std::istringstream file(text);
        switchUnits(kUnitsCentimetre);
        SetBusy(true);
        status = ReadCosyMap(file, m_block, Matrix(grid), grid, counters);
    }
    const bool taken = status > 0 && counters.lines > 0;
    if (taken) {
        if (MessageBox("Link ?", "Do you want to keep this link for following updates?",
                       MB_YESNO | MB_ICONQUESTION) == IDYES) {
            std::string name = chosen->path;
            RemovePathPrefix(name, m_mapFolder);
            m_block.SetLinkedMapName(name.c_str());
            ShowLink();
        }
    } else if (status != kCosyMapNoFile) {
        // Nothing of the file was taken: the block keeps its matrices.
        MessageBox(chosen->path,
                   status == kCosyMapShortLine ? "COSY line iterparetation error!" : "No COSY lines! Wrong file?",
                   MB_ICONSTOP);
    }
    SetBusy(false);
    if (taken && !m_secondOrder && counters.secondOrder > 0) {
        SetReady(false);
        SetChecked(this, kSecondOrderExists, true);
        SetChecked(this, kNoSecondOrder, false);
        SetReady(true);
        CmSecondOrder();
    }
    if (taken && counters.secondOrder > 0 && counters.higherOrder > 0) {
        m_highOrder = true;
        m_block.SetHighOrder(true);
    }
    ShowMatrix(grid);
    Recalculate();
}

void TBlockOpticMatrixDlg::CmLink()
{
    if (IsChecked(this, kLink) && m_block.HasLinkedMap()) {
        ShowLink();
        return;
    }
    m_block.ClearLinkedMap();
    control(kLink)->hide();
    control(kLinkLabel)->hide();
}

void TBlockOpticMatrixDlg::ShowLink()
{
    SetCellText(this, kLink, StripPathAndExtension(m_block.GetLinkedMapName(), 1));
    SetChecked(this, kLink, true);
    control(kLink)->show();
    control(kLinkLabel)->show();
}

void TBlockOpticMatrixDlg::CmOk()
{
    switchUnits(kUnitsMillimetre);
    Recalculate();
    m_model.Accept(Matrix(0), m_secondOrder);
    m_timer->stop();
    CloseWindow(IDOK);
    PostToMainWindow(kCmClearRates);
}

void TBlockOpticMatrixDlg::CmCancel()
{
    m_timer->stop();
    m_model.Restore();
    CloseWindow(IDCANCEL);
}

} // namespace zefo
