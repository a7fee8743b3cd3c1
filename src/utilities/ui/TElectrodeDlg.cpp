#include "utilities/ui/TElectrodeDlg.h"

#include "beamline/o_electrode.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "utilities/electrode_dialog_model.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kElectrodeFilter = "0-9.eE+ -";
constexpr const char* kElectrodeLabels[6][2] = {
    {"Length =", "m"},
    {"Inner radius =", "m"},
    {"Outer radius =", "m"},
    {"Center to center distance from solenoid to electrode =", "m"},
    {"Inner potential =", "V"},
    {"Outer potential =", "V"},
};

} // namespace

TElectrodeDlg::TElectrodeDlg(QWidget* parent, o_electrode& electrode)
    : Dialog(parent, kResource), m_electrode(electrode)
{
    setWindowTitle(QStringLiteral("Solenoid electrode"));
    buildControls();
}

TElectrodeDlg::~TElectrodeDlg() = default;

void TElectrodeDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < kElectrodeCells.size(); ++i) {
        const int row = static_cast<int>(i);
        grid->addWidget(new QLabel(QString::fromUtf8(kElectrodeLabels[i][0])), row, 0);
        auto* cell = withId(new QLineEdit, kElectrodeCells[i].id);
        cell->setMaxLength(kElectrodeCellLength);
        grid->addWidget(cell, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(kElectrodeLabels[i][1])), row, 2);
    }
    layout->addLayout(grid);
    layout->addLayout(OkQuitButtons());
    for (const ElectrodeCell& cell : kElectrodeCells)
        setNumericCell(cell.id, kElectrodeFilter, false);
}

void TElectrodeDlg::SetupWindow()
{
    const auto texts = ElectrodeCellTexts(m_electrode);
    for (std::size_t i = 0; i < kElectrodeCells.size(); ++i)
        SetCellText(this, kElectrodeCells[i].id, texts[i]);
}

void TElectrodeDlg::CmOk()
{
    std::array<std::string, 6> texts;
    for (std::size_t i = 0; i < kElectrodeCells.size(); ++i)
        texts[i] = CellText(this, kElectrodeCells[i].id);
    ReadElectrodeCells(m_electrode, texts);
    CloseWindow(IDOK);
}

} // namespace zefo
