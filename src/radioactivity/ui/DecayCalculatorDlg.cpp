#include "radioactivity/ui/DecayCalculatorDlg.h"

#include "base/number_text.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "radioactivity/DecayCells.h"
#include "radioactivity/ui/TProtonRadAboutDlg.h"
#include "radioactivity/ui/decay_dialog_controls.h"
#include "session/Session.h"
#include "views/documentation_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr int kDecayPlotButton = 7374;

QPushButton* calculatorButton(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(b, id);
    b->setAutoDefault(false);
    return b;
}

} // namespace

DecayCalculatorDlg::DecayCalculatorDlg(QWidget* parent, Session& session, Celement& nucleus,
                                       const char* caption, int resourceId, Services services)
    : TCNSDlg(parent, session.lineSetup, nucleus, caption, 1, nullptr, true, resourceId), m_session(session)
    , m_services(std::move(services))
{
    SetQuitText(*this);
    addCommandTable()
        .on(kDecayPlotButton, this, &DecayCalculatorDlg::Plot)
        .on(kAboutButton, this, &DecayCalculatorDlg::About)
        .on(kHelpButton, this, &DecayCalculatorDlg::Help);
}

Options& DecayCalculatorDlg::options() const
{
    return session().options;
}

void DecayCalculatorDlg::addBottomRow(bool plotting, bool about)
{
    auto* row = new QHBoxLayout;
    row->addWidget(MakeDefaultBox(this));
    row->addStretch(1);
    if (plotting)
        row->addWidget(calculatorButton(this, kDecayPlotButton, "Plot"));
    if (about)
        row->addWidget(calculatorButton(this, kAboutButton, "About"));
    row->addWidget(calculatorButton(this, kHelpButton, "Help"));
    extensionLayout()->addLayout(row);
}

void DecayCalculatorDlg::SetupWindow()
{
    TCNSDlg::SetupWindow(); // the cells stay unarmed: nothing is calculated yet
    m_ready = false;
    SetChecked(this, kMakeDefaultBox, false);
    SetCellText(this, decaycell::kMassLabel, MassModelLabel(session().nuclear));
    SetupControls();
    m_ready = true;
    entry().Arm(true);
    CheckEntry(0);
}

void DecayCalculatorDlg::BeforeReadCells()
{
    if (m_ready)
        Recalculate();
}

void DecayCalculatorDlg::AfterReadCells()
{
    if (!m_ready)
        return;
    decayCells().ClearResults();
    ShowDecayCells(*this, decayCells());
}

void DecayCalculatorDlg::CmOk()
{
    StoreSettings();
    WriteSettingsIfDefault(*this, options());
    CloseWindow(IDOK);
}

std::optional<double> DecayCalculatorDlg::takeNumber(NumberCell& cell)
{
    if (!m_ready || m_filling)
        return std::nullopt;
    const std::optional<double> value = CellNumber(this, cell.id);
    if (!value || *value < cell.low || *value > cell.high)
        return std::nullopt; // typing goes on; leaving the cell says what is wrong
    cell.last = *value;
    return value;
}

void DecayCalculatorDlg::checkNumberOnLeave(NumberCell& cell)
{
    if (!m_ready || m_filling)
        return;
    const std::optional<double> value = CellNumber(this, cell.id);
    if (value && *value >= cell.low && *value <= cell.high)
        return;
    MessageBox(
        "Check cells!",
        StringPrintf("%s must be a number from %g to %g %s, not \"%s\". The last good value %g %s is kept.",
                     cell.what, cell.low, cell.high, cell.unit, CellText(this, cell.id).c_str(), cell.last,
                     cell.unit),
        MB_ICONSTOP);
    showNumber(cell, cell.last);
}

void DecayCalculatorDlg::showNumber(const NumberCell& cell, double value)
{
    m_filling = true;
    SetCellValue(this, cell.id, value, "%.4f");
    m_filling = false;
}

QLayout* DecayCalculatorDlg::addBarrierControls(int& code, double& radius_fm, const char* protonCodeLabel)
{
    m_code = &code;
    m_radius = &radius_fm;
    auto* row = new QHBoxLayout;
    row->addWidget(TextLabel(this, "R = "));
    auto* radius = new QLineEdit(this);
    SetControlId(radius, kRadiusCell);
    SetCellFilter(radius, " 0-9.");
    radius->setMaxLength(15);
    radius->setFixedWidth(64);
    row->addWidget(radius);
    row->addWidget(TextLabel(this, "fm"));
    auto* group = new QGroupBox(QStringLiteral("Code"), this);
    SetControlId(group, kCodeGroup);
    auto* radios = new QHBoxLayout(group);
    auto* tunnel = new QRadioButton(QStringLiteral("0 - tunnel_f"), group);
    SetControlId(tunnel, kTunnelCode);
    auto* proton = new QRadioButton(QString::fromLatin1(protonCodeLabel), group);
    SetControlId(proton, kProtonCode);
    radios->addWidget(tunnel);
    radios->addWidget(proton);
    row->addWidget(group);
    row->addStretch(1);
    addCommandTable()
        .on(kTunnelCode, this, &DecayCalculatorDlg::CodeChosen)
        .on(kProtonCode, this, &DecayCalculatorDlg::CodeChosen)
        .onNotify(kRadiusCell, EN_CHANGE, this, &DecayCalculatorDlg::RadiusChanged)
        .onNotify(kRadiusCell, EN_KILLFOCUS, this, &DecayCalculatorDlg::RadiusLeft);
    return row;
}

void DecayCalculatorDlg::SetupBarrierControls()
{
    keepForCancel(*m_code);
    keepForCancel(*m_radius);
    m_radiusCell.last = *m_radius;
    showNumber(m_radiusCell, *m_radius);
    SetChecked(this, kTunnelCode, *m_code == 0);
    SetChecked(this, kProtonCode, *m_code == 1);
}

void DecayCalculatorDlg::CodeChosen()
{
    if (!m_ready)
        return;
    *m_code = IsChecked(this, kTunnelCode) ? 0 : 1;
    Recalculate();
}

void DecayCalculatorDlg::RadiusChanged()
{
    if (const std::optional<double> r0 = takeNumber(m_radiusCell)) {
        *m_radius = *r0;
        Recalculate();
    }
}

void DecayCalculatorDlg::RadiusLeft()
{
    checkNumberOnLeave(m_radiusCell);
}

void DecayCalculatorDlg::About()
{
    TProtonRadAboutDlg about(this);
    about.Execute();
}

void DecayCalculatorDlg::Help()
{
    OpenDocumentationPage(kHalfLifeDocument);
}

void DecayCalculatorDlg::Plot()
{
    if (m_services.plot)
        m_services.plot(this);
    else
        MessageBox("ZEFO++ attention", "The chart of these half-lives is not built yet.", MB_ICONINFORMATION);
}

} // namespace zefo
