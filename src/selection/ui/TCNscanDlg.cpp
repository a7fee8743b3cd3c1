#include "selection/ui/TCNscanDlg.h"

#include "beamline/selected_fragment.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "selection/ui/settings_rows.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace zefo {

namespace {
constexpr int kCornerDialogMode = 10;   // no chart button: the scan dialog waits for the answer
constexpr const char* kCaption = "Brho scanning";
}

TCNscanDlg::TCNscanDlg(QWidget* parent, Session& session, Creglage& fragment, int mode, int* resultCode,
                       double& brhoMin_Tm, double& brhoMax_Tm, ScanArea::Record& area, int resourceId)
    : TCN2Dlg(parent, session.options, session.lineSetup, fragment, kCaption, mode, resultCode, resourceId),
      m_session(session),
      m_brhoMin(brhoMin_Tm),
      m_brhoMax(brhoMax_Tm),
      m_callerArea(area),
      m_area(area)
{
    m_corners[0] = Celement(m_area[ScanArea::kFirstZ], m_area[ScanArea::kFirstN], 0, 1);
    m_corners[1] = Celement(m_area[ScanArea::kSecondZ], m_area[ScanArea::kSecondN], 0, 1);

    extensionLayout()->addLayout(RangeRow(this, kMinimum, "Brho min =", kMaximum, "Brho max =", "Tm"));

    auto* group = new QGroupBox(QStringLiteral("Background"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(CheckBox(group, kBackgroundRate, "Calculate a background rate"), 0, 0, 1, 4);
    grid->addWidget(PushButton(group, kFirstCorner, ""), 1, 0, 1, 2);
    grid->addWidget(PushButton(group, kSecondCorner, ""), 1, 2, 1, 2);
    const char* const heads[] = {"Z min", "N min", "Z max", "N max"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(heads[i]), group), 2, i, Qt::AlignHCenter);
        grid->addWidget(ValueStatic(group, kZMinimum + i), 3, i);
    }
    grid->addWidget(CheckBox(group, kBeamOutside,
                             "Calculate the primary beam transmission if the primary beam is out of the rectangle"),
                    4, 0, 1, 4);
    extensionLayout()->addWidget(group);
    extensionLayout()->addWidget(PushButton(this, kTargetOptions, "Number of points"), 0, Qt::AlignLeft);

    addCommandTable()
        .on(kFirstCorner, [this] { ChooseCorner(0); })
        .on(kSecondCorner, [this] { ChooseCorner(1); })
        .on(kBackgroundRate, this, &TCNscanDlg::BackgroundRateChanged)
        .on(kTargetOptions, this, &TCNscanDlg::CmTargetOptions);
}

TCNscanDlg::~TCNscanDlg() = default;

void TCNscanDlg::SetupWindow()
{
    TCN2Dlg::SetupWindow();
    setNumericCell(kMinimum, kRangeFilter);
    setNumericCell(kMaximum, kRangeFilter);
    SetCellValue(this, kMinimum, m_brhoMin, "%.3f");
    SetCellValue(this, kMaximum, m_brhoMax, "%.3f");
    SetChecked(this, kBackgroundRate, m_area[ScanArea::kBackgroundRate] > 0);
    SetChecked(this, kBeamOutside, m_area[ScanArea::kBeamOutside] > 0);
    control(kTargetOptions)->setEnabled(static_cast<bool>(m_opener));
    m_armed = true;
    ShowRectangle();
    BackgroundRateChanged();
}

void TCNscanDlg::ShowRectangle()
{
    SetCellText(this, kFirstCorner, m_corners[0].Name());
    SetCellText(this, kSecondCorner, m_corners[1].Name());
    m_area[ScanArea::kFirstZ] = m_corners[0].GetZ();
    m_area[ScanArea::kFirstN] = m_corners[0].GetN();
    m_area[ScanArea::kSecondZ] = m_corners[1].GetZ();
    m_area[ScanArea::kSecondN] = m_corners[1].GetN();
    m_rectangle = ScanRectangleOf(m_area);
    const int shown[] = {m_rectangle.Zmin, m_rectangle.Nmin, m_rectangle.Zmax, m_rectangle.Nmax};
    for (int i = 0; i < 4; ++i)
        SetCellText(this, kZMinimum + i, std::to_string(shown[i]));
}

void TCNscanDlg::BackgroundRateChanged()
{
    if (!m_armed)
        return;
    const bool on = IsChecked(this, kBackgroundRate);
    m_area[ScanArea::kBackgroundRate] = on ? 1 : 0;
    for (const int id : {kFirstCorner, kSecondCorner, kBeamOutside})
        control(id)->setEnabled(on);
}

void TCNscanDlg::ChooseCorner(int which)
{
    // The corner is asked for on the session's selected fragment, as every choose-nucleus question is; the
    // scan dialog stays under the modal question (hiding it would end its own modal run).
    Creglage& current = SelectedFragment(session().lineSetup);
    current.AssignFullyStripped(m_corners[which]);
    TCNSDlg question(this, session().lineSetup, current, "Choose nucleus", kCornerDialogMode, nullptr);
    if (question.Execute() == IDOK) {
        m_corners[which] = current;
        ShowRectangle();
    }
    activateWindow();
}

void TCNscanDlg::CmTargetOptions()
{
    if (m_opener)
        m_opener(kTargetOptionsDialog);
}

bool TCNscanDlg::CanClose()
{
    return TCN2Dlg::CanClose() && RangeCellsAcceptable(this, kMinimum, "Brho min", kMaximum, "Brho max", "Tm");
}

void TCNscanDlg::CmOk()
{
    TCN2Dlg::CmOk();
    if (resultCode() != kResultOk)
        return;   // the nucleus was refused: the dialog stays, the caller's settings are untouched
    m_brhoMin = CellValue(this, kMinimum);
    m_brhoMax = CellValue(this, kMaximum);
    m_area[ScanArea::kBeamOutside] = IsChecked(this, kBeamOutside) ? 1 : 0;
    m_callerArea = m_area;
    if (m_area[ScanArea::kBackgroundRate] == 1)
        session().windows.previousArea = {
            WindowFlags::AreaCorner{m_rectangle.Zmax, m_rectangle.Nmax},
            WindowFlags::AreaCorner{m_rectangle.Zmin, m_rectangle.Nmin}};
}

} // namespace zefo
