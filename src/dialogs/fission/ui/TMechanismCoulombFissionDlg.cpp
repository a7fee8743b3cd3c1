#include "dialogs/fission/ui/TMechanismCoulombFissionDlg.h"

#include "dialogs/fission/ui/fission_controls.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "views/ui/TMyButton.h"
#include "views/web_addresses.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr int kCoulombCellLength = CoulombFissionEditor::kCellLength;
constexpr int kCoulombButtonWidth = 250;

} // namespace

TMechanismCoulombFissionDlg::TMechanismCoulombFissionDlg(QWidget* parent, Options& options, Services services,
                                                         int resourceId)
    : Dialog(parent, resourceId), m_options(options), m_services(std::move(services)), m_editor(options)
{
    setObjectName(QStringLiteral("TMechanismCoulombFissionDlg"));
    setWindowTitle(QStringLiteral("Coulomb Fission"));
    fission_ui::PaintFissionDialog(this);
    buildControls();
    auto plot = [this](const std::function<void(QWidget*)>& service) {
        if (service)
            service(this);
    };
    auto crossSections = [this](int mode) {
        if (m_services.fissionCrossSections)
            m_services.fissionCrossSections(this, mode);
    };
    CommandTable& table = addCommandTable();
    table.on(kEMExcitationPlot, [this, plot] { plot(m_services.emExcitationPlot); })
        .on(kEMCrossSectionVsEnergy, [this, plot] { plot(m_services.emCrossSectionsVsEnergy); })
        .on(kFissionCSSummary, [crossSections] { crossSections(0); })
        .on(kFissionCSPartial, [crossSections] { crossSections(1); })
        .on(kFragmentExcitationFunction, this, &TMechanismCoulombFissionDlg::CmFragmentExcitationFunction)
        .on(kHelp, [] { OpenWebPage(ProgramWebAddresses().documentationBase, kHelpDocument,
                                    "the Coulomb fission documents"); })
        .on(kNormalizationConstant, this, &TMechanismCoulombFissionDlg::EvNormalization)
        .on(kNormalizationChannel, this, &TMechanismCoulombFissionDlg::EvNormalization)
        .on(kFissionProperties, this, &TMechanismCoulombFissionDlg::CmFissionProperties)
        .on(kEvaporationSettings, this, &TMechanismCoulombFissionDlg::CmEvaporationSettings);
    for (const int id : {kModeAverage, kModeThreePoints, kModeManual})
        table.on(id, this, &TMechanismCoulombFissionDlg::EvDeexcitationMode);
}

void TMechanismCoulombFissionDlg::buildControls()
{
    auto* layout = new QHBoxLayout(this);
    auto* settings = new QVBoxLayout;
    auto* modes = withId(new QGroupBox(QStringLiteral("EM fission deexcitation function")), kModeGroup);
    auto* m = new QGridLayout(modes);
    m->addWidget(fission_ui::Radio(kModeAverage, "only average deexcitation energy (fast)"), 0, 0, 1, 3);
    m->addWidget(fission_ui::Radio(kModeThreePoints, "3 points of deexcitation function (qualitatively)"), 1,
                 0, 1, 3);
    m->addWidget(fission_ui::Radio(kModeManual, "manually"), 2, 0, 1, 3);
    m->addWidget(fission_ui::Text("Excitation energy (MeV)"), 3, 0);
    m->addWidget(fission_ui::Cell(kExcitation, kCoulombCellLength, " 0-9."), 3, 1);
    m->addWidget(fission_ui::Text("Cross section (mb)"), 4, 0);
    m->addWidget(fission_ui::Cell(kCrossSection, kCoulombCellLength, " 0-9.eE+ -"), 4, 1);
    m->setColumnStretch(2, 1);
    settings->addWidget(modes);

    auto* normalization =
        withId(new QGroupBox(QStringLiteral("Fission cross section normalization")), kNormalizationGroup);
    auto* n = new QVBoxLayout(normalization);
    n->addWidget(fission_ui::Radio(kNormalizationConstant, "1 mb (constant from Ex.Energy)"));
    n->addWidget(fission_ui::Radio(kNormalizationChannel, "Fission deexcitation channel of EM excitation"));
    settings->addWidget(normalization);
    settings->addWidget(fission_ui::Check(kMakeDefault, "Make default"));
    settings->addStretch();
    settings->addLayout(fission_ui::OkCancelHelpRow(this, true));
    layout->addLayout(settings);

    auto* tools = new QVBoxLayout;
    const struct {
        int id;
        const char* text;
        int glyph;
    } launchers[] = {
        {kFissionProperties, "Fission properties", 0},
        {kEvaporationSettings, "Evaporation settings", 0},
        {kEMExcitationPlot, "EM excitation plots (fixed proj.energy)", fission_ui::kGlyphPlot},
        {kEMCrossSectionVsEnergy, "EM cross section versus proj.energy", fission_ui::kGlyphPlot},
        {kFissionCSSummary, "Fission CS plots (summary)", fission_ui::kGlyphPlot},
        {kFissionCSPartial, "Fission CS plots (partial)  ", fission_ui::kGlyphPlot},
        {kFragmentExcitationFunction, "Fiss.fragment excit.function", fission_ui::kGlyphPlot},
    };
    for (const auto& launcher : launchers)
        tools->addWidget(
            fission_ui::GlyphButton(this, launcher.id, launcher.text, kCoulombButtonWidth, launcher.glyph));
    tools->addStretch();
    layout->addLayout(tools);
}

void TMechanismCoulombFissionDlg::SetupWindow()
{
    m_ready = false;
    SetChecked(this, kNormalizationConstant + m_editor.normalization(), true);
    SetChecked(this, kModeAverage + m_editor.mode(), true);
    control(kModeThreePoints)->setEnabled(false);
    SetCellText(this, kExcitation, m_editor.ExcitationText());
    SetCellText(this, kCrossSection, m_editor.CrossSectionText());
    m_ready = true;
    EvDeexcitationMode();
}

void TMechanismCoulombFissionDlg::EvDeexcitationMode()
{
    if (!m_ready)
        return;
    const bool manual = CoulombFissionEditor::ManualCellsEnabled(IsChecked(this, kModeManual) ? 2 : 0);
    control(kExcitation)->setEnabled(manual);
    control(kCrossSection)->setEnabled(manual);
}

void TMechanismCoulombFissionDlg::EvNormalization()
{
    if (m_ready)
        m_editor.SetNormalization(IsChecked(this, kNormalizationConstant) ? 0 : 1);
}

void TMechanismCoulombFissionDlg::CmOk()
{
    CoulombFissionEditor::Form form;
    const int modes[3] = {kModeAverage, kModeThreePoints, kModeManual};
    for (int i = 0; i < 3 && form.mode < 0; ++i)
        if (IsChecked(this, modes[i]))
            form.mode = i;
    form.excitation = CellText(this, kExcitation);
    form.crossSection = CellText(this, kCrossSection);
    form.makeDefault = IsChecked(this, kMakeDefault);
    if (m_editor.Apply(form))
        NotifyParent();
    CloseWindow(IDOK);
}

int TMechanismCoulombFissionDlg::openDialog(int resource, int argument)
{
    if (!m_services.openDialog) {
        ShowNotAvailable(resource);
        return IDCANCEL;
    }
    return m_services.openDialog(this, resource, argument);
}

void TMechanismCoulombFissionDlg::CmFissionProperties()
{
    if (openDialog(kFissionPropertiesDialog, 0) == IDOK)
        NotifyParent();
}

void TMechanismCoulombFissionDlg::CmEvaporationSettings()
{
    if (openDialog(kEvaporationDialog, kEvaporationMode) == IDOK)
        NotifyParent();
}

// The choice edits the calculator memory; any answer but Cancel draws the plot with it.
void TMechanismCoulombFissionDlg::CmFragmentExcitationFunction()
{
    if (openDialog(kExcitationPlotChoiceDialog, 0) == IDCANCEL)
        return;
    const FragmentExcitationChoice& choice = m_options.calculators.FragmentExcitationPlotChoice;
    if (m_services.excitationFunctions)
        m_services.excitationFunctions(this, choice.curveMode, choice.isotopeCount);
}

// The opener does not answer these itself: they go on up its parents to the main window.
void TMechanismCoulombFissionDlg::NotifyParent()
{
    SendCommand(parentWidget(), kCmRefreshMenuTexts);
    SendCommand(parentWidget(), kCmClearRates);
}

} // namespace zefo
