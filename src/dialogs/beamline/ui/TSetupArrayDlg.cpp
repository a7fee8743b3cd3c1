#include "dialogs/beamline/ui/TSetupArrayDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "dialogs/beamline/line_edit_rules.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

namespace zefo {

namespace {

constexpr const char* kArrayOperationNames[] = {"make Enable", "make Disable", "Delete", "Copy", "Move"};

QComboBox* arrayBlockBox(int id)
{
    auto* box = withId(new QComboBox, id);
    box->setMinimumContentsLength(30);
    return box;
}

} // namespace

TSetupArrayDlg::TSetupArrayDlg(QWidget* parent, BeamLine& line, int resourceId)
    : Dialog(parent, resourceId), m_line(line)
{
    setWindowTitle("Operations with block arrays");
    // Pink ground; static texts in dark blue on it, buttons without a ground of their own.
    setStyleSheet("QDialog { background-color: rgb(252, 225, 233); }"
                  "QLabel, QRadioButton, QGroupBox { color: rgb(14, 21, 150); background: transparent; }");

    auto* operations = withId(new QGroupBox("Operations"), kOperations);
    auto* operationLayout = new QVBoxLayout(operations);
    for (int i = 0; i < 5; ++i)
        operationLayout->addWidget(withId(new QRadioButton(kArrayOperationNames[i]), kFirstOperation + i));

    m_firstBox = arrayBlockBox(kFirstBox);
    m_lastBox = arrayBlockBox(kLastBox);
    m_insertAfterBox = arrayBlockBox(kInsertAfterBox);
    m_insertAfterLabel = withId(new QLabel("Insert After BLOCK"), kInsertAfterLabel);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel("First (or Last)  Block of Array"), 0, 0);
    boxes->addWidget(m_firstBox, 1, 0);
    boxes->addWidget(new QLabel("Last (or First)  Block of Array"), 2, 0);
    boxes->addWidget(m_lastBox, 3, 0);
    boxes->addWidget(m_insertAfterLabel, 4, 0);
    boxes->addWidget(m_insertAfterBox, 5, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel("Number of blocks in the Array ="));
    sizeRow->addWidget(withId(new QLabel, kSize));
    sizeRow->addStretch();
    boxes->addLayout(sizeRow, 6, 0);

    m_execute = withId(new QPushButton("Execute"), kExecute);
    if (Artwork::hasBitmap(18868))
        m_execute->setIcon(QIcon(Artwork::bitmap(18868)));
    auto* quit = withId(new QPushButton("Quit"), kQuit);
    if (Artwork::hasBitmap(18594))
        quit->setIcon(QIcon(Artwork::bitmap(18594)));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_execute);
    buttons->addWidget(quit);

    auto* body = new QHBoxLayout;
    body->addWidget(operations);
    body->addLayout(boxes, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body);
    top->addLayout(buttons);

    addCommandTable()
        .onRange(kFirstOperation, kFirstOperation + 4, [this](int) { CmOperation(); })
        .onNotify(kFirstBox, CBN_SELCHANGE, this, &TSetupArrayDlg::ReadBlockBoxes)
        .onNotify(kLastBox, CBN_SELCHANGE, this, &TSetupArrayDlg::ReadBlockBoxes)
        .onNotify(kInsertAfterBox, CBN_SELCHANGE, this, &TSetupArrayDlg::ReadBlockBoxes);
}

TSetupArrayDlg::~TSetupArrayDlg() = default;

void TSetupArrayDlg::SetupWindow()
{
    FillBlockBoxes();
    m_ready = false;
    m_operation = 0;
    SetChecked(this, kFirstOperation, true);
    control(kFirstOperation + static_cast<int>(ArrayOp::kCopy))->setEnabled(false);   // never performed
    m_ready = true;
    CmOperation();
}

void TSetupArrayDlg::FillBlockBoxes()
{
    m_ready = false;
    m_firstBox->clear();
    m_lastBox->clear();
    m_insertAfterBox->clear();
    if (const BLOCK* stripper = m_line.StripperAsBlock())
        m_insertAfterBox->addItem(QString::fromUtf8(stripper->GetName()).left(60));
    for (const BLOCK* block : BlocksAfterStripper(m_line)) {
        const QString entry = QString::fromStdString(ArrayBoxEntry(*block)).left(60);
        m_firstBox->addItem(entry);
        m_lastBox->addItem(entry);
        m_insertAfterBox->addItem(entry);
    }
    for (QComboBox* box : {m_firstBox, m_lastBox, m_insertAfterBox})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    // Nothing behind the stripper: no array to execute on.
    m_execute->setEnabled(m_firstBox->count() > 0);
    m_ready = true;
    ReadBlockBoxes();
}

void TSetupArrayDlg::ReadBlockBoxes()
{
    if (!m_ready)
        return;
    m_first = m_firstBox->currentIndex();
    m_last = m_lastBox->currentIndex();
    m_insertAfter = m_insertAfterBox->currentIndex();
    m_size = m_first < 0 ? 0 : ArraySize(m_first, m_last);
    SetCellText(this, kSize, std::to_string(m_size));
}

void TSetupArrayDlg::CmOperation()
{
    if (!m_ready)
        return;
    for (int i = 0; i < 5; ++i)
        if (IsChecked(this, kFirstOperation + i)) {
            m_operation = i;
            break;
        }
    const bool placed = m_operation == static_cast<int>(ArrayOp::kCopy) ||
                        m_operation == static_cast<int>(ArrayOp::kMove);
    m_insertAfterBox->setVisible(placed);
    m_insertAfterLabel->setVisible(placed);
}

void TSetupArrayDlg::CmOk()
{
    if (!m_execute->isEnabled() || m_first < 0)
        return;
    if (MessageBox(kArrayOperationNames[m_operation], "Are you sure to execute this opeartion?",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const ArrayOutcome outcome =
        ArrayOperation(m_line, static_cast<ArrayOp>(m_operation), m_first, m_last, m_insertAfter);
    if (outcome == ArrayOutcome::kMoveIntoItself) {
        MessageBox("Error in \"Move\" action!!", "Attempt to move\nthe array to itself!!", MB_ICONERROR);
        FillBlockBoxes();
        return;
    }
    SendToMainWindow(kCmRefreshViews);
    FillBlockBoxes();
}

} // namespace zefo
