/*
 * Edits the radiation-residue options through a form. The constructor only creates the widgets,
 * SetupWindow copies the option record into them, and CmOk copies them back, clamps the numbers
 * and closes. Between those two copies the record is not touched, so leaving without OK needs no
 * undo. Radio buttons carry consecutive control ids, and a button's offset from the first id of
 * its group is the value stored in the record.
 */
#include "radioactivity/ui/TRadiationSettingsDlg.h"

#include "base/number_text.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "radioactivity/radiation_settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>

namespace zefo {

namespace {

// Digits, point, sign, exponent letters and blank: one filter serves both the integer cells and
// the tolerance cells, which are shown in exponent form.
constexpr const char* kSettingsCellFilter = "0-9.+eE -";
constexpr int kIntegerTextLength = 30;   // an integer is read from the first 30 characters

// The position in this list is the number kept in RadiationRes_model: text i labels button
// kModelFirst + i, and CmOk stores i. Reordering the lines would give option files already saved
// another integrator. The two lists below are tied to their options in the same way.
constexpr const char* kModelTexts[] = {
    "ODE (ordinary differential equation solver)   ISBN: 0716704617",
    "RKF45  (Runge-Kutta-Fehlberg ODE slover) ", "Numerical Recipes: ODEINT", "Numerical Recipes: STIFF",
    "Numerical Recipes: STIFBS"};
constexpr const char* kPlotTexts[] = {"ALL  (Stable && Radioactive)", "only Radioactive", "only Stable"};
constexpr const char* kChartTexts[] = {"Z vs. N", "Z vs. N-Z", "Z vs. N-2Z"};

// Qt shows "&&" as "&" and takes a single "&" as a shortcut mark.
QString buttonText(const char* text) { return QString::fromUtf8(text); }

// Reading stops at the first character that cannot continue an integer, so "25.7" gives 25, and a
// blank cell gives 0. The result is therefore not yet in range; CmOk clamps it after all cells are
// read.
int integerOf(const std::string& text) { return std::atoi(text.substr(0, kIntegerTextLength).c_str()); }

} // namespace

TRadiationSettingsDlg::TRadiationSettingsDlg(QWidget* parent, Options& options, int resourceId)
    : Dialog(parent, resourceId), m_options(options)
{
    setObjectName(QStringLiteral("TRadiationSettingsDlg"));
    setWindowTitle(QStringLiteral("Radiation residue calculator settings"));
    buildControls();
}

TRadiationSettingsDlg::~TRadiationSettingsDlg() = default;

void TRadiationSettingsDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // Builds one titled box of exclusive choices. The texts arrive as a bare pointer, so count
    // must equal the length of the array, and the same count has to be used again in SetupWindow
    // and CmOk. Each box owns its own button group, so a choice in one does not clear another.
    const auto radioGroup = [this](const QString& title, int firstId, const char* const* texts, int count) {
        auto* box = new QGroupBox(title, this);
        auto* boxLayout = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        for (int i = 0; i < count; ++i) {
            auto* button = withId(new QRadioButton(buttonText(texts[i]), box), firstId + i);
            group->addButton(button);
            boxLayout->addWidget(button);
        }
        return box;
    };
    layout->addWidget(radioGroup(QStringLiteral("Integrator"), kModelFirst, kModelTexts, 5));

    auto* cells = new QGridLayout;
    // One row per numeric cell: the id, the label to its left and the explanation to its right. A
    // new cell also needs its id in the filter loop, a line that fills it in SetupWindow and a
    // line that reads it in CmOk.
    const struct {
        int id;
        const char* name;
        const char* meaning;
    } rows[] = {
        {kNImplant, "N_Implant", "number of points : Irradiation"},
        {kNDecay, "N_Decay", "number of points :  DECAY"},
        {kAbsError, "AbsError", "absolute error tolerance"},
        {kRelError, "RelError", "relative error tolerance"},
        {kYThreshold, "Y_thrshld", "Minimum yield value"},
        {kNDistributions, "", "Maximum number of\none-dimensional distributions"},
        {kT12min, "T1/2_min =", "\"unbound\" below\nthis value "},
        {kT12max, "T1/2_max =", "\"stable\" above\nthis value "},
    };
    int row = 0;
    for (const auto& r : rows) {
        cells->addWidget(new QLabel(QString::fromUtf8(r.name), this), row, 0);
        cells->addWidget(withId(new QLineEdit(this), r.id), row, 1);
        cells->addWidget(new QLabel(QString::fromUtf8(r.meaning), this), row, 2);
        ++row;
    }
    layout->addLayout(cells);
    layout->addWidget(new QLabel(QStringLiteral("At each step for first two models, the code requires \n"
                                                "abs( local error ) <= abs ( Y ) * RelErr + AbsErr"),
                                 this));

    auto* plots = new QHBoxLayout;
    plots->addWidget(radioGroup(QStringLiteral("Isotopes to plot"), kPlotFirst, kPlotTexts, 3));
    plots->addWidget(radioGroup(QStringLiteral("Chart plot"), kChartFirst, kChartTexts, 3));
    layout->addLayout(plots);
    layout->addWidget(withId(new QCheckBox(QStringLiteral("Isotope conservation law (apply primary irradiation "
                                                          "rates of eliminated nuclei to their daughters)"),
                                           this),
                             kConservation));

    auto* bottom = OkQuitButtons(QStringLiteral("Cancel"));
    // Inserted at position 0 so that the check box stands in front of the buttons already in the
    // row.
    bottom->insertWidget(0, withId(new QCheckBox(QStringLiteral("Make default"), this), kMakeDefault));
    layout->addLayout(bottom);
}

void TRadiationSettingsDlg::SetupWindow()
{
    const s_option& s = m_options.option;
    for (const int id : {kNImplant, kNDecay, kAbsError, kRelError, kYThreshold, kNDistributions, kT12min, kT12max})
        setNumericCell(id, kSettingsCellFilter);
    SetCellText(this, kNImplant, StringPrintf("%d", s.RadiationRes_Nimplant));
    SetCellText(this, kNDecay, StringPrintf("%d", s.RadiationRes_Nfinal));
    // Three decimals are shown, and CmOk reads the shown text back, so a tolerance of 1.23456e-5
    // appears as 1.235e-05 and is stored that way on OK.
    SetCellText(this, kAbsError, StringPrintf("%.3e", s.RadiationRes_AbsErr));
    SetCellText(this, kRelError, StringPrintf("%.3e", s.RadiationRes_RelErr));
    SetCellText(this, kYThreshold, StringPrintf("%.3e", s.RadiationRes_Y_threshold));
    SetCellText(this, kNDistributions, StringPrintf("%d", s.RadiationRes_NdistPlot));
    // The half-life bounds keep only two significant digits: 1.26e-7 is shown as 1.3e-07.
    SetCellText(this, kT12min, StringPrintf("%.1e", s.RadiationRes_T12min));
    SetCellText(this, kT12max, StringPrintf("%.1e", s.RadiationRes_T12max));
    // A value outside a group's range checks none of its buttons.
    const auto check = [this](int first, int count, int value) {
        for (int i = 0; i < count; ++i)
            SetChecked(this, first + i, i == value);
    };
    // With a stored model of 2, for example, only button 3023 is checked and the other four are
    // cleared.
    check(kModelFirst, 5, s.RadiationRes_model);
    check(kPlotFirst, 3, s.RadiationRes_IsotopesToPlot);
    check(kChartFirst, 3, s.RadiationRes_plot2D);
    // The stiff integrators are not offered; a model taken from an option file still shows checked.
    control(kModelFirst + 3)->setEnabled(false);
    control(kModelFirst + 4)->setEnabled(false);
    SetChecked(this, kConservation, s.RadiationRes_Conservation != 0);
    // The box starts cleared at each opening, so marking the settings for the option file is
    // decided anew each time and is not remembered.
    SetChecked(this, kMakeDefault, false);
}

// Returns the offset of the first checked button: with 3033 checked in the group that starts at
// 3031 the result is 2. When none is checked, as happens for a stored value outside the group's
// range, it returns unchanged, so the old value is kept and not replaced by 0.
int TRadiationSettingsDlg::checkedOf(int first, int count, int unchanged) const
{
    for (int i = 0; i < count; ++i)
        if (IsChecked(this, first + i))
            return i;
    return unchanged;
}

void TRadiationSettingsDlg::CmOk()
{
    // This comes before the first write, so a refused close leaves the record as it was and the
    // dialog open.
    if (!CanClose())
        return;
    s_option& s = m_options.option;
    s.RadiationRes_model = checkedOf(kModelFirst, 5, s.RadiationRes_model);
    s.RadiationRes_IsotopesToPlot = checkedOf(kPlotFirst, 3, s.RadiationRes_IsotopesToPlot);
    s.RadiationRes_plot2D = checkedOf(kChartFirst, 3, s.RadiationRes_plot2D);
    s.RadiationRes_Nimplant = integerOf(CellText(this, kNImplant));
    s.RadiationRes_Nfinal = integerOf(CellText(this, kNDecay));
    s.RadiationRes_NdistPlot = integerOf(CellText(this, kNDistributions));
    s.RadiationRes_AbsErr = CellValue(this, kAbsError);
    s.RadiationRes_RelErr = CellValue(this, kRelError);
    s.RadiationRes_Y_threshold = CellValue(this, kYThreshold);
    s.RadiationRes_T12min = CellValue(this, kT12min);
    s.RadiationRes_T12max = CellValue(this, kT12max);
    // Has to follow the cell reads above, since they store whatever was typed, such as 0 from an
    // empty count cell. The conservation flag is set afterwards because it can only become 0 or 1.
    ClampRadiationSettings(s);
    s.RadiationRes_Conservation = IsChecked(this, kConservation) ? 1 : 0;
    // Nothing is written to disk here; the group is only marked, once the record holds its final
    // values.
    if (IsChecked(this, kMakeDefault))
        MarkConfigGroupChanged(m_options, kSettingsConfigGroup);
    CloseWindow(IDOK);
}

} // namespace zefo
