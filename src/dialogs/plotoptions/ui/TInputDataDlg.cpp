#include "dialogs/plotoptions/ui/TInputDataDlg.h"

#include "beamline/Calibration.h"
#include "dialogs/plotoptions/channel_calibration.h"
#include "platform/user_hooks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kCalibrationFilter = "0-9.+-Ee ";

} // namespace

TInputDataDlg::TInputDataDlg(QWidget* parent, Calibration& calibration, int resourceId)
    : Dialog(parent, resourceId), m_calibration(calibration)
{
    setWindowTitle(QStringLiteral("Eperimental points for calibration"));
    auto* grid = new QGridLayout;
    grid->addWidget(withId(new QLabel(QStringLiteral("MeV")), kValueHead), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("channels")), 0, 2);
    const struct {
        const char* row;
        int value, channel;
        const char* channelText;
    } rows[] = {{"1st point", kValue1, kChannel1, "0"}, {"2nd point", kValue2, kChannel2, "1"}};
    int r = 1;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(row.row)), r, 0);
        grid->addWidget(withId(new QLineEdit, row.value), r, 1);
        grid->addWidget(withId(new QLineEdit(QString::fromLatin1(row.channelText)), row.channel), r, 2);
        ++r;
    }
    auto* calibrate = withId(new QPushButton(QStringLiteral("Calibrate")), IDOK);
    calibrate->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(calibrate);
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Cancel")), IDCANCEL));
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons);
}

TInputDataDlg::~TInputDataDlg() = default;

void TInputDataDlg::SetupWindow()
{
    for (int id : {kValue1, kValue2, kChannel1, kChannel2}) {
        setNumericCell(id, kCalibrationFilter, false);
        control<QLineEdit>(id)->setMaxLength(16);
    }
    if (auto* head = control<QLabel>(kValueHead))
        head->setText(QString::fromStdString(m_calibration.GetName()));
}

void TInputDataDlg::CmOk()
{
    const CalibrationPoints points{CellValue(this, kValue1), CellValue(this, kValue2), CellValue(this, kChannel1),
                                   CellValue(this, kChannel2)};
    const std::optional<Calibration> line = CalibrationFromPoints(points, m_calibration);
    if (!line) {
        MessageBox("Check cells!", "Error!", MB_ICONSTOP);
        return;
    }
    m_calibration.Assign(*line);
    CloseWindow(IDOK);
}

} // namespace zefo
