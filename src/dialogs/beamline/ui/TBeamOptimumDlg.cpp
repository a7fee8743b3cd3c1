#include "dialogs/beamline/ui/TBeamOptimumDlg.h"

#include "base/number_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace zefo {

namespace {
constexpr const char* kOptimumUnitTexts[kOpticCoordinates] = {"cm", "mrad", "cm", "mrad", "cm", "%"};
} // namespace

void ShowBeamCells(Dialog& dialog, const BEAM& beam, int firstCell, int firstUnit)
{
    for (int i = 0; i < kOpticCoordinates; ++i)
        SetCellText(&dialog, firstCell + i, FormatNumber("%.4f", beam(i, 0)));
    const char* length = beam.GetUnits() == kUnitsCentimetre ? "cm" : "mm";
    for (const int i : {kCoordX, kCoordY, kCoordL})
        SetCellText(&dialog, firstUnit + i, length);
}

void ReadBeamCells(const Dialog& dialog, BEAM& beam, int firstCell)
{
    for (int i = 0; i < kOpticCoordinates; ++i)
        beam(i, 0) = CellValue(&dialog, firstCell + i);
}

TBeamOptimumDlg::TBeamOptimumDlg(QWidget* parent, BEAM& beam, int resource)
    : Dialog(parent, resource), m_beam(beam), m_copy(beam)
{
    setWindowTitle(QStringLiteral("Beam vector used for Optical Optimization"));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("\"Opt.Beam\""));
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < kOpticCoordinates; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(kBeamCoordinateLabels[i])), i, 0);
        auto* cell = new QLineEdit;
        SetControlId(cell, kCell0 + i);
        grid->addWidget(cell, i, 1);
        auto* unit = new QLabel(QString::fromLatin1(kOptimumUnitTexts[i]));
        SetControlId(unit, kUnit0 + i);
        grid->addWidget(unit, i, 2);
    }
    layout->addWidget(frame);
    auto* units = new QGroupBox;
    SetControlId(units, kUnitGroup);
    auto* row = new QHBoxLayout(units);
    for (const auto& [id, text] : {std::pair{kMillimetre, "mm"}, std::pair{kCentimetre, "cm"}}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text));
        SetControlId(radio, id);
        row->addWidget(radio);
    }
    layout->addWidget(units);
    layout->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
    for (int i = 0; i < kOpticCoordinates; ++i)
        setNumericCell(kCell0 + i, "0-9. ", false);
    addCommandTable()
        .on(kMillimetre, this, &TBeamOptimumDlg::UnitsChanged)
        .on(kCentimetre, this, &TBeamOptimumDlg::UnitsChanged);
}

void TBeamOptimumDlg::SetupWindow()
{
    m_ready = false;
    SetChecked(this, kMillimetre, m_copy.GetUnits() != kUnitsCentimetre);
    SetChecked(this, kCentimetre, m_copy.GetUnits() == kUnitsCentimetre);
    showCells();
    m_ready = true;
}

void TBeamOptimumDlg::showCells() { ShowBeamCells(*this, m_copy, kCell0, kUnit0); }

void TBeamOptimumDlg::UnitsChanged()
{
    if (!m_ready)
        return;
    const int units = IsChecked(this, kMillimetre) ? kUnitsMillimetre : kUnitsCentimetre;
    ReadBeamCells(*this, m_copy, kCell0);
    if (units == m_copy.GetUnits())
        return;
    MATRIX::ConvertUnits(m_copy, units, kFirstOrderKind);
    m_ready = false;
    showCells();
    m_ready = true;
}

void TBeamOptimumDlg::CmOk()
{
    m_ready = false;
    SetChecked(this, kMillimetre, true);
    SetChecked(this, kCentimetre, false);
    m_ready = true;
    UnitsChanged();
    m_beam.Assign(m_copy);
    Dialog::CmOk();
}

} // namespace zefo
