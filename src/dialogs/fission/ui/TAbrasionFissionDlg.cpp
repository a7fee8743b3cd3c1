#include "dialogs/fission/ui/TAbrasionFissionDlg.h"

#include "base/file_support.h"
#include "dialogs/fission/ui/TAbrasionFissionRestoreDlg.h"
#include "dialogs/fission/ui/fission_controls.h"
#include "nucdata/Celement.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "views/ui/TMyButton.h"
#include "views/web_addresses.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr int kAfCellLength = 20;
constexpr int kAfLauncherWidth = 200;
constexpr int kAfWideButtonWidth = 430;
constexpr const char* kAfRegionTitles[3] = {"Low excitation", "Middle excitation", "High excitation"};
constexpr const char* kAfHintTitles[4] = {"Low", "Middle", "High", "EM fission"};

QLabel* afStaticText(int id) { return withId(new QLabel(QStringLiteral(" ")), id); }

} // namespace

TAbrasionFissionDlg::TAbrasionFissionDlg(QWidget* parent, Options& options, AF_FissileRegion& region,
                                         bool& openFlag, ReactionPartners partners, std::string reaction,
                                         Services services, int resourceId)
    : Dialog(parent, resourceId), m_services(std::move(services)),
      m_editor(options, region, openFlag, std::move(partners), std::move(reaction),
               [this](AF_FissileRegion& r) {
                   if (m_services.estimate)
                       m_services.estimate(this, r);
               }),
      m_options(options)
{
    setObjectName(QStringLiteral("TAbrasionFissionDlg"));
    setWindowTitle(QStringLiteral("Abrasion-Fission"));
    fission_ui::PaintFissionDialog(this);
    buildControls();
    CommandTable& table = addCommandTable();
    table.on(afcell::kHelp, this, &TAbrasionFissionDlg::CmHelp)
        .on(afcell::kCalculate,
            [this] {
                if (estimateCellsTaken())
                    apply(m_editor.CmCalculate());
            })
        .on(afcell::kPlot, this, &TAbrasionFissionDlg::CmPlotExcitationFunctions)
        .on(afcell::kCalculateUsePlot,
            [this] {
                if (estimateCellsTaken())
                    apply(m_editor.CmCalculateUseAllPlot(IsChecked(this, afcell::kMakeDefault)));
            })
        .on(afcell::kRestorePrevious, this, &TAbrasionFissionDlg::CmRestorePrevious)
        .on(afcell::kLoadFromFile, this, &TAbrasionFissionDlg::CmLoadFromFile)
        .on(afcell::kFissionProperties,
            [this] { apply(m_editor.CmFissionProperties(settingsDialog(kFissionPropertiesDialog, 0))); })
        .on(afcell::kEvaporationSettings,
            [this] { apply(m_editor.CmEvaporationSettings(settingsDialog(kEvaporationDialog, kSettingsMode))); })
        .on(afcell::kPrefragmentExcitation, [this] {
            if (m_services.prefragmentFragment)
                m_services.prefragmentFragment();
            apply(m_editor.CmPrefragmentExcitation(settingsDialog(kPrefragmentDialog, kSettingsMode)));
        })
        .onRange(afcell::kNucleusLow, afcell::kNucleusLow + 2, this, &TAbrasionFissionDlg::CmChooseFissileNucleus)
        .onRange(afcell::kUseHintLow, afcell::kUseHintLow + 2,
                 [this](int id) { apply(m_editor.UseHints(id - afcell::kUseHintLow)); })
        .on(afcell::kUseAllHints, [this] { apply(m_editor.UseHints(-1)); })
        .onNotify(afcell::kBoundary1, EN_CHANGE, this, &TAbrasionFissionDlg::EvBoundaryChange)
        .onNotify(afcell::kBoundary2, EN_CHANGE, this, &TAbrasionFissionDlg::EvBoundaryChange)
        .onNotify(afcell::kZbCoefficient, EN_CHANGE, this, &TAbrasionFissionDlg::EvZbCoefficientChange);
    for (int i = 0; i < 3; ++i) {
        table.on(afcell::kPrimaryLow + i, this, &TAbrasionFissionDlg::EvPrimaryRegion)
            .on(afcell::kTransmissionLow + i, this, &TAbrasionFissionDlg::EvTransmissionRegions)
            .onNotify(afcell::kExcitationLow + i, EN_CHANGE, this, &TAbrasionFissionDlg::EvRegionCellChange)
            .onNotify(afcell::kCrossSectionLow + i, EN_CHANGE, this, &TAbrasionFissionDlg::EvRegionCellChange);
    }
    // However the dialog ends, the set-up panel checks the regions again.
    connect(this, &QDialog::finished, this, [this] { m_editor.LowerOpenFlag(); });
}

void TAbrasionFissionDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(withId(new QLabel, afcell::kReaction));

    auto* regions = new QGroupBox(QStringLiteral("Fissile nuclei of the excitation-energy regions"));
    auto* r = new QGridLayout(regions);
    r->addWidget(fission_ui::Text("Primary reaction"), 0, 0);
    r->addWidget(fission_ui::Text("Perform transmission calculations for this energy region"), 0, 1);
    r->addWidget(fission_ui::Text("Fissile nucleus"), 0, 2);
    r->addWidget(fission_ui::Text("Excit.energy (MeV)"), 0, 3);
    r->addWidget(fission_ui::Text("Cross section (mb)"), 0, 4);
    for (int i = 0; i < 3; ++i) {
        r->addWidget(fission_ui::Radio(afcell::kPrimaryLow + i, kAfRegionTitles[i]), i + 1, 0);
        r->addWidget(fission_ui::Check(afcell::kTransmissionLow + i, "transmission"), i + 1, 1);
        r->addWidget(withId(new QPushButton(QStringLiteral("?")), afcell::kNucleusLow + i), i + 1, 2);
        r->addWidget(fission_ui::Cell(afcell::kExcitationLow + i, kAfCellLength, " 0-9.+eE "), i + 1, 3);
        r->addWidget(fission_ui::Cell(afcell::kCrossSectionLow + i, kAfCellLength, " 0-9.eE+ -"), i + 1, 4);
    }
    r->addWidget(fission_ui::Text("Cross sections sum (mb)"), 4, 3);
    r->addWidget(afStaticText(afcell::kSum), 4, 4);
    layout->addWidget(regions);

    auto* estimate = new QGroupBox(QStringLiteral("Abrasion-ablation estimate"));
    auto* e = new QGridLayout(estimate);
    e->addWidget(fission_ui::Text("E_boundary Low-Middle (MeV)"), 0, 0);
    e->addWidget(fission_ui::Cell(afcell::kBoundary1, kAfCellLength, "0-9. "), 0, 1);
    e->addWidget(fission_ui::Text("E_boundary Middle-High (MeV)"), 0, 2);
    e->addWidget(fission_ui::Cell(afcell::kBoundary2, kAfCellLength, "0-9. "), 0, 3);
    e->addWidget(fission_ui::Text("Coefficient for Zb"), 1, 0);
    e->addWidget(fission_ui::Cell(afcell::kZbCoefficient, kAfCellLength, "0-9. "), 1, 1);
    e->addWidget(afStaticText(afcell::kStatus), 1, 2, 1, 3);
    e->addWidget(fission_ui::Text("Boundaries (MeV)"), 2, 0);
    e->addWidget(afStaticText(afcell::kBoundary1Copy), 2, 1);
    e->addWidget(afStaticText(afcell::kBoundary2Copy), 2, 2);
    e->addWidget(fission_ui::Text("Hint"), 3, 0);
    e->addWidget(fission_ui::Text("Nucleus"), 3, 1);
    e->addWidget(fission_ui::Text("Excit.energy (MeV)"), 3, 2);
    e->addWidget(fission_ui::Text("Cross section (mb)"), 3, 3);
    for (int k = 0; k < 4; ++k) {
        e->addWidget(fission_ui::Text(kAfHintTitles[k]), k + 4, 0);
        e->addWidget(afStaticText(afcell::kHintNameLow + k), k + 4, 1);
        e->addWidget(afStaticText(afcell::kHintExcitationLow + k), k + 4, 2);
        e->addWidget(afStaticText(afcell::kHintCrossSectionLow + k), k + 4, 3);
        if (k < 3)
            e->addWidget(withId(new QPushButton(QStringLiteral("use in code")), afcell::kUseHintLow + k), k + 4, 4);
    }
    auto* sums = withId(new QGroupBox, afcell::kHintSumFrame);
    auto* s = new QGridLayout(sums);
    s->addWidget(withId(new QLabel(QStringLiteral("L+M+H")), afcell::kHintSumLabel), 0, 0);
    s->addWidget(afStaticText(afcell::kHintSum), 0, 1);
    s->addWidget(withId(new QLabel(QStringLiteral("L+M+H+EM")), afcell::kHintSumWithEMLabel), 1, 0);
    s->addWidget(afStaticText(afcell::kHintSumWithEM), 1, 1);
    e->addWidget(sums, 8, 0, 1, 3);
    e->addWidget(withId(new QPushButton(QStringLiteral("use  \"ALL\" hints  in code")), afcell::kUseAllHints), 8, 3,
                 1, 2);
    auto* steps = new QHBoxLayout;
    steps->addWidget(fission_ui::GlyphButton(this, afcell::kCalculate, "Calculate *", 120));
    steps->addWidget(fission_ui::GlyphButton(this, afcell::kPlot, "Plot", 120, fission_ui::kGlyphPlot));
    steps->addStretch();
    e->addLayout(steps, 9, 0, 1, 5);
    e->addWidget(fission_ui::GlyphButton(
                     this, afcell::kCalculateUsePlot,
                     "   1. Calculate.      2. Use \"All\" hints in code.      3. Plot", kAfWideButtonWidth),
                 10, 0, 1, 5);
    layout->addWidget(estimate);

    auto* settings = new QGridLayout;
    settings->addWidget(fission_ui::Check(afcell::kVelocity, "Fissile-nucleus velocity from the fragmentation model"),
                        0, 0, 1, 2);
    settings->addWidget(withId(new QPushButton(QStringLiteral("Restore previous settings")),
                               afcell::kRestorePrevious), 1, 0);
    settings->addWidget(fission_ui::GlyphButton(
                            this, afcell::kLoadFromFile,
                            "Load Fission, Evaporation, Excit.Energy Region settings from file", kAfWideButtonWidth),
                        1, 1, 1, 2);
    settings->addWidget(fission_ui::GlyphButton(this, afcell::kFissionProperties, "Fission properties", kAfLauncherWidth),
                        2, 0);
    settings->addWidget(
        fission_ui::GlyphButton(this, afcell::kEvaporationSettings, "Evaporation settings", kAfLauncherWidth), 2, 1);
    settings->addWidget(
        fission_ui::GlyphButton(this, afcell::kPrefragmentExcitation, "Prefragment excit.energy", kAfLauncherWidth), 2,
        2);
    layout->addLayout(settings);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fission_ui::Check(afcell::kMakeDefault, "Make default"));
    bottom->addLayout(fission_ui::OkCancelHelpRow(this, true));
    layout->addLayout(bottom);
}

void TAbrasionFissionDlg::apply(const AbrasionFissionView& view)
{
    const bool ready = m_editor.ready();
    m_editor.SetReady(false);   // the dialog's own writes are not the user's edits
    for (const auto& [id, c] : view.controls) {
        QWidget* w = control(id);
        if (!w)
            continue;
        if (c.text)
            SetCellText(this, id, *c.text);
        if (c.enabled)
            w->setEnabled(*c.enabled);
        if (c.shown)
            w->setVisible(*c.shown);
        if (c.checked)
            SetChecked(this, id, *c.checked);
    }
    m_editor.SetReady(ready);
    for (const int command : view.commands)
        SendToMainWindow(command);
    if (view.message) {
        MessageBox(view.message->caption, view.message->text, MB_ICONSTOP);
        // The refused cell, ready to retype.
        if (auto* cell = view.message->cell ? control<QLineEdit>(view.message->cell) : nullptr) {
            cell->setFocus();
            cell->selectAll();
        }
    }
    if (view.repaint)
        update();
    if (view.close) {
        CloseWindow(*view.close);
        return;
    }
    if (view.plot)
        CmPlotExcitationFunctions();
}

std::array<bool, 3> TAbrasionFissionDlg::states(int firstId) const
{
    return {IsChecked(this, firstId), IsChecked(this, firstId + 1), IsChecked(this, firstId + 2)};
}

void TAbrasionFissionDlg::SetupWindow() { apply(m_editor.SetupWindow()); }

void TAbrasionFissionDlg::EvPrimaryRegion() { apply(m_editor.EvPrimaryRegion(states(afcell::kPrimaryLow))); }

void TAbrasionFissionDlg::EvTransmissionRegions()
{
    apply(m_editor.EvTransmissionRegions(states(afcell::kTransmissionLow)));
}

void TAbrasionFissionDlg::EvRegionCellChange()
{
    if (!m_editor.ready() || !cellsTakeTheirTexts())   // else OK says what is wrong
        return;
    std::array<std::string, 3> excitation, crossSection;
    for (int i = 0; i < 3; ++i) {
        excitation[static_cast<std::size_t>(i)] = CellText(this, afcell::kExcitationLow + i);
        crossSection[static_cast<std::size_t>(i)] = CellText(this, afcell::kCrossSectionLow + i);
    }
    apply(m_editor.EvRegionCellChange(excitation, crossSection));
}

bool TAbrasionFissionDlg::estimateCellsTaken()
{
    for (const int id : {afcell::kBoundary1, afcell::kBoundary2, afcell::kZbCoefficient})
        if (const std::optional<std::string> fault = cellFault(id)) {
            refuseCell(id, *fault);
            return false;
        }
    return true;
}

void TAbrasionFissionDlg::EvBoundaryChange()
{
    if (!cellsTakeTheirTexts({afcell::kBoundary1, afcell::kBoundary2}))   // else OK says what is wrong
        return;
    apply(m_editor.EvBoundaryChange(CellText(this, afcell::kBoundary1), CellText(this, afcell::kBoundary2)));
}

void TAbrasionFissionDlg::EvZbCoefficientChange()
{
    if (!cellsTakeTheirTexts({afcell::kZbCoefficient}))   // else OK says what is wrong
        return;
    apply(m_editor.EvZbCoefficientChange(CellText(this, afcell::kZbCoefficient)));
}

void TAbrasionFissionDlg::CmOk()
{
    apply(m_editor.CmOk(IsChecked(this, afcell::kMakeDefault), IsChecked(this, afcell::kVelocity)));
}

void TAbrasionFissionDlg::CmCancel() { apply(m_editor.CmCancel()); }

void TAbrasionFissionDlg::CmChooseFissileNucleus(int id)
{
    const int region = id - afcell::kNucleusLow;
    if (!m_services.chooseNucleus) {
        ShowNotAvailable(1020);
        return;
    }
    const std::optional<Celement> chosen =
        m_services.chooseNucleus(this, *m_editor.region().GetRegion(region));
    apply(m_editor.CmChooseFissileNucleus(region, chosen ? &*chosen : nullptr));
}

void TAbrasionFissionDlg::CmRestorePrevious()
{
    TAbrasionFissionRestoreDlg restore(this, m_editor.region());
    apply(m_editor.CmRestorePrevious(restore.Execute() == TAbrasionFissionRestoreDlg::kAccept));
}

void TAbrasionFissionDlg::CmLoadFromFile()
{
    FileDialogData data;
    data.filter = kFileFilter;
    data.defaultExt = "zpp";
    data.initialDir = m_services.userFolder;
    const std::optional<ChosenFile> chosen = OpenFileDialog(this, "Open", data);
    if (!chosen) {
        apply(m_editor.CmLoadFromFile(std::nullopt));
        return;
    }
    if (!m_services.readSettings) {
        ShowNotAvailable(afcell::kLoadFromFile);
        return;
    }
    apply(m_editor.CmLoadFromFile(m_services.readSettings(chosen->path)));
}

bool TAbrasionFissionDlg::settingsDialog(int resource, int argument)
{
    if (!m_services.openDialog) {
        ShowNotAvailable(resource);
        return false;
    }
    return m_services.openDialog(this, resource, argument) == IDOK;
}

void TAbrasionFissionDlg::CmHelp()
{
    OpenWebPage(ProgramWebAddresses().documentationBase, kHelpDocument, "the abrasion-fission documents");
}

void TAbrasionFissionDlg::CmPlotExcitationFunctions()
{
    if (m_services.plot)
        m_services.plot(this);
}

} // namespace zefo
