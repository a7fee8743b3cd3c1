/*
 * Puts the evaporation calculator on screen around m_model, which holds the inputs, runs the
 * calculation and decides what the controls show. User events are handed to the model, and its
 * answer comes back as lists of texts, checks and states that apply writes to the controls by id.
 * While the dialog writes cells itself, m_filling is set so that the change handlers ignore the
 * echo. The chart and excitation plots read the engine left by the last run and so need a
 * calculation first, whereas the prefragment plot does its own. File choosers, settings and
 * similar helpers come in through m_services, and a command whose service is not set does nothing.
 */
#include "calculators/ui/TEvaporationDlg.h"

#include "base/file_support.h"
#include "calculators/decay_channel_plot.h"
#include "calculators/prefragment_plot.h"
#include "base/number_text.h"
#include "beamline/LineSetup.h"
#include "nucdata/Compound.h"
#include "nucdata/Creglage.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclide_chains.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "platform/ui/Artwork.h"
#include "platform/program_sounds.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/evaporation_reaction.h"
#include "views/documentation_page.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyButton.h"
#include "views/ui/glyph_pictures.h"
#include "views/ui/TMyGauge.h"

#include <QAbstractButton>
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

namespace cell = evapcell;

constexpr int kTypedCellLength = 20;
constexpr int kButtonHeight = 28;
constexpr int kGlyphBrowse = 24333, kGlyphShow = 24340, kGlyphCalculate = 18868, kGlyphPlot = 18591,
              kGlyphSettings = 18592, kGlyphHelp = 18595;
// The order matters: head k stands above the cells whose ids are the row's first id plus k, so
// these names must follow the channel order of the results.
constexpr const char* kChannelHeads[kEvaporationShownChannels] = {"1n", "2n", "1p", "2p", "alpha",
                                                                   "d",  "t",  "3He", "Fission", "Break-up"};

// Glyph 0 asks for a button with text only. The size is fixed here, so a caller with a caption of
// two lines has to set a new fixed height afterwards.
TMyGlyphButton* glyphButton(QWidget* parent, int id, const char* text, int width, int glyph)
{
    auto* button = new TMyGlyphButton(parent, id, text, 0, 0, width, kButtonHeight, false);
    button->setFixedSize(width, kButtonHeight);
    // The program's bitmap, or the drawing of a common glyph (calculate, plot, help) where it has none.
    if (glyph && (Artwork::hasBitmap(glyph) || HasGlyphPicture(glyph)))
        button->LoadGlyphBitmap(glyph, TMyGlyphButton::kGlyphUp);
    return button;
}

// The cell accepts 20 characters but is only about ten average characters wide, so a longer text
// scrolls inside it. A null filter leaves the typed characters unrestricted.
QLineEdit* editCell(int id, const char* filter)
{
    auto* edit = withId(new QLineEdit, id);
    edit->setMaxLength(kTypedCellLength);
    edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * 10 + 12);
    if (filter)
        SetCellFilter(edit, filter);
    return edit;
}

// A result cell as wide as the widest text it shows ("%.2e" of any cross section, an energy, a nucleus's
// name) and no wider or narrower whatever it shows: the values a calculation fills in must neither widen
// the calculator off the screen nor be cut.
QLabel* resultCell(int id)
{
    QLabel* label = FramedValueCell(nullptr, id);
    // The sample has to be in the label while sizeHint is taken, since the hint follows the
    // current text. The blank comes after the width is fixed.
    label->setText(QStringLiteral("8.88e-88"));
    label->setFixedWidth(label->sizeHint().width());
    label->setText(QStringLiteral(" "));
    return label;
}

// The default id of -1 means that the label gets no control id and cannot be reached through
// control().
QLabel* text(const char* t, int id = -1)
{
    auto* label = new QLabel(QString::fromUtf8(t));
    if (id >= 0)
        SetControlId(label, id);
    return label;
}

} // namespace

TEvaporationDlg::TEvaporationDlg(QWidget* parent, Session& session, Services services)
    : TCNSDlg(parent, session.lineSetup, *session.lineSetup.settingFragment, "Evaporation calculator", kMode,
              nullptr, false, kResource),
      m_session(session),
      m_services(std::move(services)),
      m_model(CalculationContextOf(session),
              {[this](s_pickup_statistics& s) {
                   // The model calls this when it needs an input list. Without the service it
                   // answers false. The lambda holds this dialog's pointer, so it is valid only as
                   // long as the dialog exists.
                   return m_services.chooseInputList && m_services.chooseInputList(this, s);
               },
               m_services.epaxCrossSection, m_services.clock})
{
    setObjectName(QStringLiteral("TEvaporationDlg"));
    buildControls();
    CommandTable& table = addCommandTable();
    for (int id : {cell::kModeExcited, cell::kModeFragmentation, cell::kModeFile})
        table.on(id, this, &TEvaporationDlg::EvModeChanged);
    for (int id : {cell::kShapeGaussian, cell::kShapeRectangle})
        table.on(id, this, &TEvaporationDlg::EvShapeChanged);
    for (int id : cell::kOutputBox)
        table.on(id, this, &TEvaporationDlg::EvInputChanged);
    // Typed cells report each text change through EN_CHANGE, including changes made by the
    // program, which is why the handlers test m_filling. The last Z is among them: its value is
    // read only in calculate, but editing it must still tell the model that an input changed.
    for (int id : {cell::kInitialCS, cell::kLower, cell::kUpper, cell::kLastZ})
        table.onNotify(id, EN_CHANGE, this, &TEvaporationDlg::EvInputChanged);
    for (int t = 0; t < 3; ++t) {
        // t is captured by value, as the loop variable is gone when the button is pressed. The
        // same index 0 to 2 selects the box, the name cell, both buttons and the model's output
        // table.
        table.on(cell::kOutputBrowse[static_cast<std::size_t>(t)], [this, t] { CmBrowseOutput(t); });
        table.on(cell::kOutputShow[static_cast<std::size_t>(t)], [this, t] { CmShowOutput(t); });
    }
    table.on(cell::kCalculate, this, &TEvaporationDlg::CmCalculate)
        .on(cell::kInitialNucleus, this, &TEvaporationDlg::CmChooseInitialNucleus)
        .on(cell::kSettings, this, &TEvaporationDlg::CmSettings)
        .on(cell::kPlotResidues, this, &TEvaporationDlg::CmPlotResidues)
        .on(cell::kPlotTemperature, this, &TEvaporationDlg::CmPlotTemperature)
        .on(cell::kPlotExcitation, this, &TEvaporationDlg::CmPlotExcitation)
        .on(cell::kPlotFissionExcitation, this, &TEvaporationDlg::CmPlotFissionExcitation)
        .on(cell::kPlotFissionCS, this, &TEvaporationDlg::CmPlotFissionCS)
        .on(cell::kPlotBreakupCS, this, &TEvaporationDlg::CmPlotBreakupCS)
        .on(cell::kDecayChannelAnalysis, this, &TEvaporationDlg::CmDecayChannelAnalysis)
        .on(cell::kInitialPrefragments, this, &TEvaporationDlg::CmPlotPrefragments)
        .on(cell::kHelp, this, &TEvaporationDlg::CmHelp)
        .on(cell::kHelpAbrasion, this, &TEvaporationDlg::CmHelpAbrasion);
}

TEvaporationDlg::~TEvaporationDlg() = default;

void TEvaporationDlg::buildControls()
{
    auto* top = new QHBoxLayout;

    auto* modes = new QGroupBox(QStringLiteral("Modes"));
    SetControlId(modes, 22196);
    auto* m = new QVBoxLayout(modes);
    // Qt makes radio buttons exclusive among those with the same parent. The three modes and the
    // two window shapes sit in separate group boxes, so choosing a shape does not clear the mode.
    m->addWidget(withId(new QRadioButton(QStringLiteral("Excited nucleus evaporation ")), cell::kModeExcited));
    m->addWidget(withId(new QRadioButton(QStringLiteral("Fragmentation of beam (Abrasion-Ablation)")),
                        cell::kModeFragmentation));
    m->addWidget(withId(new QRadioButton(QStringLiteral("Load initial conditions from file")), cell::kModeFile));
    auto* initialRow = new QHBoxLayout;
    initialRow->addWidget(glyphButton(this, cell::kInitialNucleus, "Initial nucleus", 120, 0));
    initialRow->addWidget(text("40Ar", cell::kInitialName));
    initialRow->addStretch();
    m->addLayout(initialRow);
    top->addWidget(modes);

    auto* window = new QGroupBox(QStringLiteral("Excitation energy window"));
    SetControlId(window, 22195);
    auto* w = new QGridLayout(window);
    w->addWidget(withId(new QRadioButton(QStringLiteral("gaussian")), cell::kShapeGaussian), 0, 0);
    w->addWidget(withId(new QRadioButton(QStringLiteral("rectangle")), cell::kShapeRectangle), 0, 1);
    w->addWidget(text("Lower ="), 1, 0);
    w->addWidget(editCell(cell::kLower, "0-9. "), 1, 1);
    w->addWidget(text("MeV"), 1, 2);
    w->addWidget(text("Upper ="), 2, 0);
    w->addWidget(editCell(cell::kUpper, "0-9. "), 2, 1);
    w->addWidget(text("MeV"), 2, 2);
    w->addWidget(text("Initial  nucleus production cross-section ="), 3, 0, 1, 2);
    // This filter also admits e, E and signs, so a cross section can be typed as 1.5e-3. The two
    // energy cells take digits, a point and blanks.
    w->addWidget(editCell(cell::kInitialCS, "0-9.eE+ -"), 3, 2);
    w->addWidget(text("mb"), 3, 3);
    top->addWidget(window);
    extensionLayout()->addLayout(top);

    auto* lastZ = new QHBoxLayout;
    lastZ->addWidget(text("make calculations down to Z ="));
    lastZ->addWidget(editCell(cell::kLastZ, nullptr));
    lastZ->addStretch();
    lastZ->addWidget(glyphButton(this, cell::kSettings, "Evaporation settings", 170, kGlyphSettings));
    extensionLayout()->addLayout(lastZ);

    auto* outputs = new QGridLayout;
    static const char* const kBoxes[3] = {"Output cross-section file", "Ouput file of parent - daughter references",
                                          "Fission CS ouput file"};
    for (std::size_t t = 0; t < 3; ++t) {
        const int row = static_cast<int>(t);
        outputs->addWidget(withId(new QCheckBox(QString::fromLatin1(kBoxes[t])), cell::kOutputBox[t]), row, 0);
        auto* name = text(" ", cell::kOutputName[t]);
        // Reserves about 26 average characters for the file name, and the column stretch below
        // gives this column the spare width.
        name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 26);
        outputs->addWidget(name, row, 1);
        outputs->addWidget(glyphButton(this, cell::kOutputBrowse[t], "Browse", 80, kGlyphBrowse), row, 2);
        outputs->addWidget(glyphButton(this, cell::kOutputShow[t], "Show", 70, kGlyphShow), row, 3);
    }
    outputs->setColumnStretch(1, 1);
    extensionLayout()->addLayout(outputs);

    // The decay-mode balance of the final nucleus.
    auto* results = new QGroupBox(QStringLiteral("Decay modes of the final nucleus"));
    auto* g = new QGridLayout(results);
    g->setHorizontalSpacing(3);   // twelve columns of values beside each other
    // Grid column 0 holds the row names, so channel k goes to column k + 1, with the sum and the
    // maximum after the last channel.
    for (int k = 0; k < kEvaporationShownChannels; ++k) {
        auto* head = text(kChannelHeads[k], cell::kChannelHeadFirst + k);
        head->setAlignment(Qt::AlignCenter);
        g->addWidget(head, 0, k + 1);
    }
    g->addWidget(text("sum"), 0, kEvaporationShownChannels + 1, Qt::AlignCenter);
    g->addWidget(text("max"), 0, kEvaporationShownChannels + 2, Qt::AlignCenter);
    // The third row uses its last two cells differently: they hold the initial and the residue
    // totals instead of a sum and a maximum. The "Initial / Residues" text placed under these two
    // columns in grid row 4 says so.
    struct Row { const char* name; int first; int sum; int last; } rows[] = {
        {"PARENT", cell::kParentFirst, cell::kParentSum, cell::kParentMax},
        {"DAUGHTER", cell::kDaughterFirst, cell::kDaughterSum, cell::kDaughterMax},
        {"Sum", cell::kChannelSumFirst, cell::kInitialTotal, cell::kResidueTotal},
    };
    for (int r = 0; r < 3; ++r) {
        g->addWidget(text(rows[r].name), r + 1, 0);
        // Cell ids run consecutively from the first id of the row. For r = 1 and k = 2 this is the
        // DAUGHTER value of "1p", with id kDaughterFirst + 2, in grid row 2 and column 3.
        for (int k = 0; k < kEvaporationShownChannels; ++k)
            g->addWidget(resultCell(rows[r].first + k), r + 1, k + 1);
        g->addWidget(resultCell(rows[r].sum), r + 1, kEvaporationShownChannels + 1);
        g->addWidget(resultCell(rows[r].last), r + 1, kEvaporationShownChannels + 2);
    }
    g->addWidget(text("Initial / Residues"), 4, kEvaporationShownChannels + 1, 1, 2, Qt::AlignCenter);
    extensionLayout()->addWidget(results);

    // The values, the plots and the commands in the column beside the inputs and the decay table, so that
    // the calculator with CALCULATE and its plot buttons shows whole on a 768-pixel screen: the values one
    // below the other, the buttons two by two.
    QVBoxLayout* side = sideColumn();
    auto* values = new QGridLayout;
    int row = 0;
    // The names of the values take at most the width of the first one, the longer ones on two lines, so
    // that the column leaves the decay table its room on a 1366-pixel screen.
    QLabel* first = text("Final fragment production cross-section =");
    const int nameWidth = first->sizeHint().width();
    // Wraps a label only if its text on one line is wider than the first name, and hands the same
    // label back so that the call can stand inside addWidget.
    const auto wrapped = [nameWidth](QLabel* label) {
        if (label->sizeHint().width() > nameWidth) {
            label->setWordWrap(true);
            label->setFixedWidth(nameWidth);
        }
        return label;
    };
    // Captures row by reference and moves it on after each value. The first call places the label
    // already made for measuring, so the text passed with that call is not used.
    const auto addValue = [&](const char* label, int id, const char* unit) {
        values->addWidget(row == 0 ? first : wrapped(text(label)), row, 0);
        values->addWidget(resultCell(id), row, 1);
        values->addWidget(text(unit), row, 2);
        ++row;
    };
    addValue("Final fragment production cross-section =", cell::kFinalCS, "mb");
    // The rows written out by hand give ids to their labels, and two of them to their units too,
    // which addValue cannot do. They have to advance row themselves, or the next value would land
    // on top of them.
    values->addWidget(text("Initial production CS of Final fragment\n(for fragmentation or file options)",
                           cell::kFinalInitialRow[2]), row, 0);
    values->addWidget(resultCell(cell::kFinalInitialRow[0]), row, 1);
    values->addWidget(text("mb", cell::kFinalInitialRow[1]), row, 2);
    ++row;
    values->addWidget(text("Cross section from EPAX 2.15", cell::kEpaxRow[2]), row, 0);
    values->addWidget(resultCell(cell::kEpaxRow[0]), row, 1);
    values->addWidget(text("mb", cell::kEpaxRow[1]), row, 2);
    ++row;
    addValue("N` of  all calculated nuclei", cell::kNucleusCount, "");
    addValue("< Ex > =", cell::kMeanExcitation, "MeV");
    addValue("< T > =", cell::kMeanTemperature, "MeV");
    values->addWidget(text("<Ex_fis> =", cell::kFissionExcitationLabel), row, 0);
    values->addWidget(resultCell(cell::kFissionExcitation), row, 1);
    values->addWidget(text("MeV"), row, 2);
    ++row;
    addValue("Fission barrier at L=0", cell::kFissionBarrier, "MeV");
    addValue("Minimum separation energy (SE)", cell::kMinimumSeparation, "MeV");
    addValue("Minimum sum of ( SE + deduced effective Coulomb barrier)", cell::kMinimumThreshold, "MeV");
    // Spans all three columns but keeps the width of one name, so it wraps instead of widening the
    // side column.
    QLabel* warning = wrapped(text("!!!!!   Minimum sum of separation energy and CB is less than 0   !!!!!!!",
                                   cell::kNegativeWarning));
    warning->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0)"));
    values->addWidget(warning, row, 0, 1, 3);
    side->addLayout(values);

    const auto place = [](QGridLayout* grid, QWidget* button, int r, int c) {
        grid->addWidget(button, r, c, Qt::AlignLeft);
    };
    auto* plots = new QGridLayout;
    place(plots, glyphButton(this, cell::kPlotResidues, "Final Evap.Residue CS", 170, kGlyphPlot), 0, 0);
    place(plots, glyphButton(this, cell::kPlotTemperature, "Temperature ", 120, kGlyphPlot), 0, 1);
    auto* excitation = glyphButton(this, cell::kPlotExcitation, "Excitation\nenergy plot", 120, kGlyphPlot);
    // The caption has two lines, so the height fixed by glyphButton is replaced by twice that
    // height.
    excitation->setFixedHeight(2 * kButtonHeight);
    place(plots, excitation, 1, 0);
    place(plots, glyphButton(this, cell::kPlotFissionCS, "Fission channel CS", 150, kGlyphPlot), 1, 1);
    place(plots, glyphButton(this, cell::kPlotFissionExcitation, "Fission Excitation Energy", 180, kGlyphPlot), 2, 0);
    place(plots, glyphButton(this, cell::kPlotBreakupCS, "Break-up channel CS", 150, kGlyphPlot), 2, 1);
    side->addStretch(1);
    side->addLayout(plots);

    auto* bottom = new QGridLayout;
    place(bottom, glyphButton(this, cell::kCalculate, "CALCULATE", 130, kGlyphCalculate), 0, 0);
    place(bottom, glyphButton(this, cell::kDecayChannelAnalysis, "Decay channel analysis", 170, kGlyphPlot), 0, 1);
    auto* prefragments =
        glyphButton(this, cell::kInitialPrefragments, "Initial Prefragments Plot\nfor final nucleus", 190, kGlyphCalculate);
    prefragments->setFixedHeight(2 * kButtonHeight);
    place(bottom, prefragments, 1, 0);
    auto* help = new QHBoxLayout;
    help->addWidget(glyphButton(this, cell::kHelp, "Help", 80, kGlyphHelp));
    auto* abrasionHelp = glyphButton(this, cell::kHelpAbrasion, "", 40, kGlyphHelp);
    abrasionHelp->setToolTip(QStringLiteral("Abrasion-ablation model"));
    help->addWidget(abrasionHelp);
    help->addStretch();
    bottom->addLayout(help, 1, 1);
    side->addLayout(bottom);
}

// The base class sets up first, then the model, which must know the final nucleus before the first
// results are shown. The mode controls and the results are filled last, from a model that is
// complete.
void TEvaporationDlg::SetupWindow()
{
    TCNSDlg::SetupWindow();
    // OK is hidden because the CALCULATE button takes its place, and the cancel button becomes the
    // way out.
    if (QWidget* ok = control(IDOK))
        ok->hide();
    if (auto* quit = control<QAbstractButton>(IDCANCEL))
        quit->setText(QStringLiteral("Quit"));
    m_model.Setup();
    m_model.SetFinalNucleus(nucleus());
    // The last Z cell is bound to EvInputChanged. Without the flag, writing the starting value
    // could be taken for an edit by the user.
    m_filling = true;
    SetCellText(this, cell::kLastZ, StringPrintf("%.0f", m_model.lastZ()));
    m_filling = false;
    ShowModeControls();
    RefreshResults();
}

// Writes the model's answer to the controls in a fixed order: texts, checks, read-only, enabled,
// visible. The flag covers the whole pass, as setting texts or checks can raise the same
// notifications as the user does. For the last three lists, an id without a matching control is
// skipped.
void TEvaporationDlg::apply(const EvaporationControls& c)
{
    m_filling = true;
    for (const auto& [id, t] : c.texts)
        SetCellText(this, id, t);
    for (const auto& [id, on] : c.checked)
        SetChecked(this, id, on);
    for (const auto& [id, on] : c.readOnly)
        if (auto* edit = control<QLineEdit>(id))
            edit->setReadOnly(on);
    for (const auto& [id, on] : c.enabled)
        if (QWidget* w = control(id))
            w->setEnabled(on);
    for (const auto& [id, on] : c.visible)
        if (QWidget* w = control(id))
            w->setVisible(on);
    m_filling = false;
}

void TEvaporationDlg::ShowModeControls() { apply(m_model.ShowModeControls()); }

void TEvaporationDlg::RefreshResults() { apply(m_model.RefreshResults()); }

// Passes the nucleus currently selected in the base dialog on to the model, so that the results
// shown belong to it. Before setup is finished the model is not ready for this, and the call does
// nothing.
void TEvaporationDlg::BeforeReadCells()
{
    if (!isSetUp())
        return;
    m_model.SetFinalNucleus(nucleus());
    RefreshResults();
}

void TEvaporationDlg::EvModeChanged()
{
    if (m_filling || !isSetUp())
        return;
    // Mode 0 is the excited nucleus, 1 is fragmentation, and 2, the input file, is what remains
    // when neither of the first two buttons is checked.
    m_model.SetMode(IsChecked(this, cell::kModeExcited) ? 0 : IsChecked(this, cell::kModeFragmentation) ? 1 : 2);
    ShowModeControls();
    RefreshResults();
}

void TEvaporationDlg::EvShapeChanged()
{
    if (m_filling || !isSetUp())
        return;
    m_model.SetShape(IsChecked(this, cell::kShapeGaussian) ? 0 : 1);
    ShowModeControls();
    RefreshResults();
}

// Serves all the output boxes and typed cells without knowing which one changed, so it reads the
// three boxes again each time. The window and cross section are passed on only in mode 0, where
// they describe the single excited nucleus. InputChanged is called in every case, even when a
// half-typed text kept the window from being updated.
void TEvaporationDlg::EvInputChanged()
{
    if (m_filling || !isSetUp())
        return;
    for (int t = 0; t < 3; ++t)
        m_model.SetOutputOn(t, IsChecked(this, cell::kOutputBox[static_cast<std::size_t>(t)]));
    // The window follows only texts the cells take; the calculation refuses another.
    if (m_model.mode() == 0 && cellsTakeTheirTexts({cell::kLower, cell::kUpper, cell::kInitialCS}))
        m_model.SetWindow(CellValue(this, cell::kLower), CellValue(this, cell::kUpper),
                          CellValue(this, cell::kInitialCS));
    m_model.InputChanged();
    RefreshResults();
}

// Runs the model with the last Z read from its cell and returns true only for a completed
// calculation; CmPlotExcitation relies on this to decide whether to go on. The results are
// refreshed after every outcome. If the choice of the input list was cancelled, the mode controls
// are also shown again from the model's state.
bool TEvaporationDlg::calculate()
{
    m_model.SetLastZ(CellValue(this, cell::kLastZ));
    const EvaporationRunControl control = RunControlOf(session().calculation);
    const auto outcome = m_model.CmCalculate(&control);
    if (outcome == EvaporationCalculatorModel::Outcome::kListCancelled)
        ShowModeControls();
    RefreshResults();
    return outcome == EvaporationCalculatorModel::Outcome::kCalculated;
}

void TEvaporationDlg::CmCalculate()
{
    if (checkTypedNumbers())   // as OK does: a text a cell does not take is refused, not computed with
        calculate();
}

// Replaces the base class's OK and does not call it, so the calculator stays open after the run.
void TEvaporationDlg::CmOk() { calculate(); }

void TEvaporationDlg::CmBrowseOutput(int table)
{
    FileDialogData data;
    data.initialDir = m_model.CrossSectionsFolder();
    data.fileName = StripPathAndExtension(m_model.outputName(table), 1);
    data.filter = EvaporationOutputFilter(table);
    data.defaultExt = "*";
    if (!m_services.browse)
        return;
    const std::optional<std::string> chosen = m_services.browse(this, data);
    if (!chosen)
        return;   // the old name stays
    m_model.SetOutputName(table, *chosen);
    RefreshResults();
}

void TEvaporationDlg::CmShowOutput(int table)
{
    if (m_services.showTable)
        m_services.showTable(this, m_model.outputName(table));
}

// Hides the calculator while the chooser is open and shows it again whatever the answer. The
// chooser works on a separate nucleus, so the model's own one changes only on IDOK.
void TEvaporationDlg::CmChooseInitialNucleus()
{
    if (!m_services.chooseInitialNucleus)
        return;
    hide();
    Celement chosen(m_model.initial().GetZ(), m_model.initial().GetN(), m_model.initial().GetZ(), 0);
    if (m_services.chooseInitialNucleus(this, chosen) == IDOK) {
        m_model.SetInitialNucleus(chosen);
        RefreshResults();
        ShowModeControls();
    }
    show();
    activateWindow();
}

// Only IDOK marks the inputs as changed; cancelling leaves the results as they are. The calculator
// is hidden meanwhile and comes back in both cases.
void TEvaporationDlg::CmSettings()
{
    if (!m_services.settings)
        return;
    hide();
    if (m_services.settings(this, m_model.finalNucleus()) == IDOK) {
        m_model.InputChanged();
        ShowModeControls();
        RefreshResults();
    }
    show();
    activateWindow();
}

void TEvaporationDlg::CmHelp() { OpenDocumentationPage(kHelpPage); }

void TEvaporationDlg::CmHelpAbrasion() { OpenDocumentationPage(kHelpAbrasionPage); }

// Collects what the run was based on and writes the three label lines of a plot. The starting
// point depends on the mode: mode 0 adds the summary with the excitation window and cross section,
// mode 1 the reaction summary, and mode 2 neither, leaving the list name and its statistics to
// describe it. The evaporation summary is added in every mode. The target is named only if there
// is one.
void TEvaporationDlg::SetPlotLabels(TGraph& graph)
{
    Session& s = session();
    EvaporationLabelInputs in;
    in.mode = m_model.mode();
    in.initialName = m_model.initial().Name(10);
    if (const ReactionPartners partners = ReactionPartnersOf(s.nuclear); partners.target)
        in.targetName = partners.target->MainIngredientName();
    in.listName = m_model.ListFileName();
    in.statistics = m_model.listStatistics();
    if (in.mode == 0)
        BuildFusionSummary(in.fusionSummary, m_model.lower(), m_model.upper(), m_model.initialCS());
    else if (in.mode == 1)
        BuildReactionSummary(in.reactionSummary, s.options.values.Excitation_Method, nullptr, true);
    BuildReactionSummary(in.evaporationSummary, 7, nullptr, true);
    const auto labels = EvaporationPlotLabels(in);
    for (int i = 0; i < 3; ++i)
        graph.SetLabel(labels[static_cast<std::size_t>(i)].c_str(), i);
}

// A chart of the run's list in its window, shown maximised with the run's labels.
void TEvaporationDlg::showChart(TGraph* graph, const EvaporationChart& chart)
{
    // The plot has to be created before Plot(0) can be fetched, and the chart data is applied
    // before the cells are built.
    graph->CreatePlots(1, false);
    TMyPlot& plot = *graph->Plot(0);
    ApplyEvaporationChart(plot, chart);
    plot.BuildChartCells(kChainN, kChainZ);
    graph->EnableChartTool();
    SetPlotLabels(*graph);
    graph->showMaximized();
    graph->ToggleSizedCells();
    graph->Invalidate();
    m_lastPlot = graph;
}

// Needs an engine whose results are still marked as computed; otherwise no window opens. The
// window is created before the chart because it shows the progress of building it, and the title
// is known only afterwards.
void TEvaporationDlg::chartPlot(EvaporationChartQuantity quantity)
{
    const ManagementAbrationAblation* run = m_model.engine();
    if (!run || !m_model.computed())
        return;
    Session& s = session();
    auto* graph = new TGraph(this, kGraphChart, 1, 0, s.options, s.calculation, s.windows);
    graph->Create();
    graph->StartProgress();
    const EvaporationChart chart =
        EvaporationChartOf(*run, quantity, m_model.initial(), [graph](int percent) { graph->SetProgress(percent); });
    graph->StopProgress();
    graph->SetTitle(chart.title.c_str());
    showChart(graph, chart);
}

void TEvaporationDlg::CmPlotExcitation()
{
    // The curves exist only for a nucleus that the run was told to watch. If there is no run yet,
    // or it watched another nucleus, a new calculation is made for the present final nucleus, and
    // a run that does not complete ends the command.
    if (!m_model.engine() || !m_model.engine()->isWatched(m_model.finalNucleus())) {
        if (!calculate())
            return;
    }
    // Fetched only now, since the calculation above may have been what created the engine.
    ManagementAbrationAblation* run = m_model.engine();
    // FindOrAdd is used here only to learn whether the nucleus is in the list. The engine's cursor
    // is saved and put back around it, so the lookup does not disturb the position the engine had.
    AbraAbla* const keep = run->cursor;
    const bool found = run->FindOrAdd(m_model.finalNucleus().GetZ(), m_model.finalNucleus().GetN(), false) != nullptr;
    run->cursor = keep;
    if (!found) {
        MessageBox(kAttentionCaption, kExcitationNotCalculated, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::array<ExcitationPanel, 4> panels = EvaporationExcitationPanels(*run);
    Session& s = session();
    auto* graph = new TGraph(this, kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    graph->Create();
    graph->SetTitle(StringPrintf(kExcitationTitle, m_model.finalNucleus().Name(10).c_str()).c_str());
    graph->CreatePlots(4, false);
    // The four frames tile a square of 0 to 1000 without overlap. Panels 0 and 1 share the
    // horizontal half 0 to 500 and panels 2 and 3 the half 500 to 1000; within each pair the first
    // takes 1000 to 500 vertically and the second 500 to 0.
    static constexpr double kFrames[4][4] = {
        {0, 1000, 500, 500}, {0, 500, 500, 0}, {500, 1000, 1000, 500}, {500, 500, 1000, 0}};
    for (int i = 0; i < 4; ++i) {
        const ExcitationPanel& p = panels[static_cast<std::size_t>(i)];
        TMyPlot& plot = *graph->Plot(i);
        const double* f = kFrames[i];
        plot.SetFrame(f[0], f[1], f[2], f[3], 0, p.xMin, p.xMax, p.yMin, p.yMax, true, true, false);
        ApplyExcitationPanel(plot, p);
    }
    SetPlotLabels(*graph);
    graph->showMaximized();
    graph->Invalidate();
    m_lastPlot = graph;
}

// The service fills in the choice and its description, and a false answer draws nothing. The run
// must be computed before the user is asked at all.
void TEvaporationDlg::CmDecayChannelAnalysis()
{
    if (!m_model.engine() || !m_model.computed() || !m_services.decayChannelAnalysis)
        return;
    s_decay_channel_choice choice;
    std::string description;
    if (m_services.decayChannelAnalysis(this, choice, description))
        PlotDecayChannels(choice, description);
}

// Uses the description twice: as the window title and as input to the chart. The progress is shown
// in the new window, so that is created before the chart is built.
void TEvaporationDlg::PlotDecayChannels(const s_decay_channel_choice& choice, const std::string& description)
{
    const ManagementAbrationAblation* run = m_model.engine();
    if (!run)
        return;
    Session& s = session();
    auto* graph = new TGraph(this, kGraphChart, 1, 0, s.options, s.calculation, s.windows);
    graph->Create();
    graph->SetTitle(description.c_str());
    graph->StartProgress();
    const EvaporationChart chart = BuildDecayChannelPlot(*run, choice, description, m_model.initial(),
                                                         [graph](int percent) { graph->SetProgress(percent); });
    graph->StopProgress();
    showChart(graph, chart);
}

// Makes its own calculation for the present final and initial nuclei, so it does not ask for a
// finished run as the other plots do. It ends with two windows, the chart and a log of the result.
void TEvaporationDlg::CmPlotPrefragments()
{
    Session& s = session();
    const Celement finalNucleus = m_model.finalNucleus();
    auto* graph = new TGraph(this, kGraphChart, 1, 0, s.options, s.calculation, s.windows);
    graph->Create();
    // Declared outside the block so that the result outlives the gauge. The callbacks refer to the
    // gauge and the session by reference, so they are confined to the block in which the gauge
    // exists.
    PrefragmentPlot result;
    {
        TMyGauge gauge(this, kPrefragmentGaugeCaption, 0, 0);
        gauge.Start();
        PrefragmentPlotControl control;
        // Lets the user break off the calculation; what was reached by then decides below whether
        // there is anything to draw.
        control.escape = [&s] {
            return CheckEscapeBreak(s.options.option.Display_sound != 0, s.options.paths.programFolder);
        };
        control.progress = [&gauge](int percent, const std::string& message) {
            gauge.SetMessage(message.c_str());
            gauge.SetPercent(percent);
        };
        result = BuildPrefragmentPlot(CalculationContextOf(s), finalNucleus, m_model.initial(), control);
        gauge.Close();
    }
    graph->SetTitle(result.title.c_str());
    // Remembered before the test below, so the last plot is also this window when it has only a
    // title to show.
    m_lastPlot = graph;
    if (!result.drawn()) {
        // Nothing to draw: the window says why in its title.
        graph->show();
        graph->Invalidate();
        return;
    }
    graph->CreatePlots(1, false);
    TMyPlot& plot = *graph->Plot(0);
    ApplyPrefragmentPlot(plot, result);
    plot.BuildChartCells(kChainN, kChainZ);
    graph->EnableChartTool();
    SetPlotLabels(*graph);
    std::array<std::string, 3> labels;
    // Reads back the labels that SetPlotLabels has just written. Label 0 is then extended with the
    // prefragment result and set again, and the log receives the same three texts, so chart and
    // log agree. A label that is not there stays an empty string.
    for (int i = 0; i < 3; ++i)
        if (const std::string* label = graph->GetLabel(i))
            labels[static_cast<std::size_t>(i)] = *label;
    labels[0] = PrefragmentLabel(labels[0], result);
    graph->SetLabel(labels[0].c_str(), 0);

    auto* log = new TListWin(this, nullptr, 0, s.options.paths.folderFiles);
    log->Create();
    log->SetCaption(kPrefragmentLogCaption);
    for (const std::string& line : PrefragmentLog(result, labels))
        log->AddLine(line);
    log->UpdateMetrics();
    m_lastLog = log;

    graph->showMaximized();
    graph->ToggleSizedCells();
    graph->Invalidate();
}

} // namespace zefo
