/*
 * Shows a SecondaryTargetEditor in controls and passes the user's choices back to it. showChoices
 * and ShowRegion write the editor's state to the controls, and readChoices goes the other way, so
 * the order of these calls decides which side wins. Corners never pass through readChoices: they
 * change in the editor directly, by the chooser or a preset. The options record is written in
 * CmOk, through the editor's Store; closing by another route stores nothing from here.
 */
#include "dialogs/secondary/ui/TSecondaryTargetDlg.h"

#include "base/number_text.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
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

#include <string>
#include <vector>

namespace zefo {

namespace {

constexpr const char* kMethodTexts[3] = {"\"Distribution\"", "\"Gaussian\"", "\"Dispersion (special case)\""};
// Equal to the number of characters ReadThreshold takes, so whatever fits the cell is read in
// full.
constexpr int kThresholdCellLength = 25;

// The radios are children of their own group box. Qt makes radio buttons exclusive among those
// with the same parent, so a choice in one group leaves the other groups alone.
QGroupBox* radioGroup(QBoxLayout* into, int groupId, const char* title,
                      std::initializer_list<std::pair<int, const char*>> radios)
{
    auto* group = withId(new QGroupBox(QString::fromUtf8(title)), groupId);
    auto* column = new QVBoxLayout(group);
    for (const auto& [id, text] : radios)
        column->addWidget(withId(new QRadioButton(QString::fromUtf8(text), group), id));
    into->addWidget(group);
    return group;
}

QPushButton* pushButton(int id, const char* text) { return withId(new QPushButton(QString::fromUtf8(text)), id); }

} // namespace

// The editor is built from m_services, not from the parameter, which has been moved from by then;
// m_services must therefore be declared before m_editor. The editor keeps a reference to
// options.secondaryTarget, so the options must outlive the dialog.
TSecondaryTargetDlg::TSecondaryTargetDlg(QWidget* parent, Options& options, Services services)
    : Dialog(parent, kResource),
      m_options(options),
      m_services(std::move(services)),
      m_editor(options.secondaryTarget, m_services.projectile, m_services.countedMatterBlocks)
{
    setWindowTitle(QStringLiteral("Options of Fragment Production in Material (wedge)"));
    auto* layout = new QVBoxLayout(this);

    auto* groups = new QHBoxLayout;
    radioGroup(groups, kDimensionGroup, "Dimension", {{kAccurateRadio, "16  (ACCURATE)"}, {kFastRadio, "8  (FAST)"}});
    radioGroup(groups, kTertiaryGroup, "Tertiary reactions", {{kTertiaryYes, "Yes"}, {kTertiaryNo, "No"}});
    radioGroup(groups, kMethodGroup, "Method",
               {{kFirstMethod, kMethodTexts[0]}, {kFirstMethod + 1, kMethodTexts[1]},
                {kFirstMethod + 2, kMethodTexts[2]}});
    layout->addLayout(groups);

    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(new QLabel(QStringLiteral("Threshold of a parent-daughter link (pps)")));
    auto* threshold = new QLineEdit;
    threshold->setMaxLength(kThresholdCellLength);
    SetControlId(threshold, kThreshold);
    thresholdRow->addWidget(threshold);
    layout->addLayout(thresholdRow);

    auto* region = new QGroupBox(QStringLiteral("Region of daughter nuclei taken into account"));
    auto* grid = new QGridLayout(region);
    grid->addWidget(new QLabel(QStringLiteral("Corners")), 0, 0);
    grid->addWidget(pushButton(kFirstCorner, ""), 0, 1);
    grid->addWidget(pushButton(kSecondCorner, ""), 0, 2);
    const std::pair<int, const char*> limits[4] = {{kMinZ, "Z min"}, {kMaxZ, "Z max"}, {kMinN, "N min"},
                                                   {kMaxN, "N max"}};
    // Two label and value pairs to a row: Z min and Z max in row 1, N min and N max in row 2. For
    // i = 3 the label is in column 2 and the value in column 3.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(limits[i].second)), 1 + i / 2, (i % 2) * 2);
        auto* value = new QLabel;
        SetControlId(value, limits[i].first);
        grid->addWidget(value, 1 + i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(region);

    auto* presets = new QHBoxLayout;
    presets->addWidget(pushButton(kSetAccurate, "Set all to\nAccurate"));
    presets->addWidget(pushButton(kSetFast, "Set all to\nFast"));
    layout->addLayout(presets);
    layout->addWidget(pushButton(kStatistics, "Show statitistics of fragment production in Materials (Wedges)"));

    auto* makeDefault = new QCheckBox(QStringLiteral("Make default"));
    SetControlId(makeDefault, kMakeDefault);
    layout->addWidget(makeDefault);
    auto* buttons = OkQuitButtons(QStringLiteral("Cancel"));
    buttons->addWidget(pushButton(kHelp, "Help"));
    layout->addLayout(buttons);

    CommandTable& table = addCommandTable();
    table.on(kHelp, [] {
        OpenWebPage(ProgramWebAddresses().documentationBase, "8_0/secondary_targets.pdf",
                    "the documentation of fragment production in materials");
    });
    table.on(kFirstCorner, [this] { ChooseCorner(0); });
    table.on(kSecondCorner, [this] { ChooseCorner(1); });
    table.on(kStatistics, [this] {
        if (m_services.openStatistics)
            m_services.openStatistics(this);
        else
            ShowNotAvailable(kStatistics);
    });
    table.on(kSetAccurate, this, &TSecondaryTargetDlg::CmSetAccurate);
    table.on(kSetFast, this, &TSecondaryTargetDlg::CmSetFast);
    // The method ids must stay consecutive, since id minus kFirstMethod is the stored method.
    for (int i = 0; i < 3; ++i)
        table.on(kFirstMethod + i, this, &TSecondaryTargetDlg::MethodChanged);
}

void TSecondaryTargetDlg::SetupWindow()
{
    control(kStatistics)->setEnabled(m_editor.StatisticsEnabled());
    showChoices();
    SetCellText(this, kThreshold, m_editor.thresholdText);
    SetChecked(this, kMakeDefault, false);
    // Must come after the controls are filled and before the two calls below. Earlier, a
    // notification could make MethodChanged read the still empty threshold cell into the editor;
    // later, both calls would return without effect.
    m_ready = true;
    ShowRegion();
    MethodChanged();
}

void TSecondaryTargetDlg::showChoices()
{
    // Checking one radio clears the other of its pair, so only the chosen one is set.
    SetChecked(this, m_editor.accurate ? kAccurateRadio : kFastRadio, true);
    SetChecked(this, m_editor.tertiary ? kTertiaryYes : kTertiaryNo, true);
    if (m_editor.method >= 0 && m_editor.method <= 2)
        SetChecked(this, kFirstMethod + m_editor.method, true);
}

void TSecondaryTargetDlg::readChoices()
{
    m_editor.accurate = IsChecked(this, kAccurateRadio);
    m_editor.tertiary = IsChecked(this, kTertiaryYes);
    // With no method selected the loop changes nothing, and a method of -1 or an unknown one
    // survives.
    for (int i = 0; i < 3; ++i)
        if (IsChecked(this, kFirstMethod + i)) {
            m_editor.method = i;
            break;
        }
    // Kept as text; it becomes a number in Store.
    m_editor.thresholdText = CellText(this, kThreshold);
}

void TSecondaryTargetDlg::ShowRegion()
{
    if (!m_ready)
        return;
    control<QPushButton>(kFirstCorner)->setText(QString::fromStdString(m_editor.corners[0].Name(0)));
    control<QPushButton>(kSecondCorner)->setText(QString::fromStdString(m_editor.corners[1].Name(0)));
    // The buttons show the corners as chosen, while these limits are ordered, so the first button
    // need not name the nucleus with Z min.
    const s_nuclide_region region = m_editor.ShownRegion();
    SetCellText(this, kMinZ, StringPrintf("%d", region.Z0));
    SetCellText(this, kMaxZ, StringPrintf("%d", region.Z1));
    SetCellText(this, kMinN, StringPrintf("%d", region.N0));
    SetCellText(this, kMaxN, StringPrintf("%d", region.N1));
}

void TSecondaryTargetDlg::MethodChanged()
{
    if (!m_ready)
        return;
    // Reads the radios first, because DimensionEnabled judges by the editor's method and not by
    // the controls.
    readChoices();
    for (const int id : {kAccurateRadio, kFastRadio})
        control(id)->setEnabled(m_editor.DimensionEnabled());
}

void TSecondaryTargetDlg::ChooseCorner(int which)
{
    if (!m_services.chooseCorner) {
        ShowNotAvailable(which == 0 ? kFirstCorner : kSecondCorner);
        return;
    }
    hide();
    // The callback is handed the editor's own corner to change and returns whether to show the
    // result. The dialog is hidden meanwhile and comes back in either case.
    if (m_services.chooseCorner(this, m_editor.corners[which]))
        ShowRegion();
    show();
    activateWindow();
}

void TSecondaryTargetDlg::CmSetAccurate()
{
    readChoices();
    m_editor.SetAccurate();
    // The radios must show the preset before MethodChanged runs, since that reads them back and
    // would otherwise restore the old choices. The region is redrawn because this preset also
    // moves the corners.
    showChoices();
    ShowRegion();
    MethodChanged();
}

void TSecondaryTargetDlg::CmSetFast()
{
    readChoices();
    m_editor.SetFast();
    showChoices();   // "8" is selected, then MethodChanged turns the dimension radios off for Gaussian
    MethodChanged();
}

void TSecondaryTargetDlg::CmOk()
{
    readChoices();
    const std::vector<int> commands = m_editor.Store();
    // Read while the window is still open. The stored values are in place before the window
    // closes, so the main window finds them when the commands arrive.
    const bool makeDefault = IsChecked(this, kMakeDefault);
    CloseWindow(IDOK);
    for (const int command : commands)
        SendToMainWindow(command);
    // Marked after Store, so the group already holds the new values. The members used here require
    // the dialog object to survive CloseWindow.
    if (makeDefault)
        MarkOptionGroupChanged(m_options, kOptionGroup);
}

} // namespace zefo
