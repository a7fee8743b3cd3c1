#include "dialogs/mechanism/ui/TMechanismDlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "dialogs/mechanism/ui/mechanism_controls.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/TabChargeBase.h"
#include "options/mechanism_mask.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "options/s_paths.h"
#include "platform/DBF.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"
#include "selection/isomer_database.h"
#include "session/Session.h"
#include "settings/settings_file.h"
#include "views/web_addresses.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace zefo {

// Helpers of this dialog alone (a named namespace: unity builds join this file with others).
namespace mechanism_dialog {
namespace {

using mechanism_ui::withId;

constexpr int kCellLength = 11;   // every cell of this dialog is read as at most 11 characters
constexpr int kComboTextLimit = 100;

const char* const kPageNames[4] = {"Reactions", "Energy Loss, Straggling", "Charge states",
                                   "Databases: Masses, Isomers"};

const char* const kMechanismNames[kMechanismChoices] = {
    "Projectile Fragmentation", "Fusion -> Residual", "Fusion -> Fission", "Coulomb fission", "Abrasion-Fission",
    "Abrasion-FissionMid", "Abrasion-FissionHigh", "Two Body Reactions", "ISOL mode"};

const char* const kChargeModels[] = {
    "0 - [ > 15AMeV] J.Winger et al.,NIM B70(1992)380; modified",
    "1 - [ >  5AMeV] A.Leon et al., AD&ND Tables 69(1998)217; modified",
    "2 - [ <  5AMeV] K.Shima et al., NIM 200(1982)605-608",
    "3 - GLOBAL (>\"UB\" AMeV) + J.Winger(<30AMeV) (30-UB AMeV mixed); NIM B142(1998)441",
    "4 - GLOBAL (>\"UB\" AMeV) + A.Leon  (<30AMeV) (30-UB AMeV mixed); NIM B142(1998)441 ",
    "5 - [ < 15AMeV] G.Schiwietz, P.Grande,  NIM B175-177 (2001) 125-131"};
const char* const kEnergyLossModels[] = {
    "0 - [He-base] F.Hubert et al, AD&ND Tables 46(1990)1",
    "1 - [H -base] J.F.Ziegler et al, Pergamon Press, NY (low energy)",
    "2 - ATIMA 1.2  LS-theory (recommended for high energy)", "3 - ATIMA 1.2  without LS-correction"};
const char* const kEnergyStragglingModels[] = {"0 - D.Guillemaud-Mueller et al.,IEEE 33(1986)343",
                                               "1 - ATIMA 1.2 (LS-theory)",
                                               "2 - NO energy straggling   -  for deubug functions"};
const char* const kAngularStragglingModels[] = {
    "0 - R.Anne et al, NIM B34 (1988) 295-308 (default)", "1 - Moliere et al. (ATIMA 1.2)",
    "2 - Particle Data Group, Phys.Rev.D66 (2002) 010001; pdg.lbl.gov",
    "3 - NO angular straggling   -  for deubug functions"};
const char* const kMassFormulaItems[] = {"0 - Liquid Drop Model (regular)",
                                     "1 - W.D.Zevoz & W.J.Didaridod, Nucl.Phys. 81(1966)1",
                                     "2 - LDM#1 + shell corrections (Q.Z.)"};
const char* const kEquilibriumThicknessItems[] = {"0 - \"Charge\": NIM B142(1998)441", "1 - \"GLOBAL\": NIM B142(1998)441"};

// Documents of the three Help buttons, below the documentation base.
constexpr const char* kHelpDocument = "paper/2006_june_reactions_zefo.pdf#page=16";
constexpr const char* kHelpAllPointsDocument = "4_6/zefo_4_6.html#g2";
constexpr const char* kHelpLeonDocument = "9_4/9_4_14.pdf";

constexpr const char* kNoFileText = "no file";

// The ids a page shows, as inclusive ranges.
struct IdRange {
    int first, last;
};
std::vector<int> expand(std::initializer_list<IdRange> ranges)
{
    std::vector<int> ids;
    for (const IdRange& r : ranges)
        for (int id = r.first; id <= r.last; ++id)
            ids.push_back(id);
    return ids;
}

// The controls that no page shows: the two further abrasion-fission buttons (one button stands for all
// three variants) and the settings of the rows without a dialog.
constexpr int kAlwaysHidden[] = {7105, 7106, 7116, 7117, 7118, 7119};

// Which file a Browse button chooses.
enum FileKind { kMassExcessFile = 0, kIsomerFile = 1, kUserDatabaseFile = 2 };

QComboBox* comboBox(int id, const char* const* items, int count)
{
    auto* box = withId(new QComboBox, id);
    for (int i = 0; i < count; ++i)
        box->addItem(QString::fromUtf8(items[i]));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(36);
    return box;
}
template <std::size_t N>
QComboBox* comboBox(int id, const char* const (&items)[N])
{
    return comboBox(id, items, static_cast<int>(N));
}

QRadioButton* radioButton(int id, const char* text, QButtonGroup* group)
{
    auto* button = withId(new QRadioButton(QString::fromUtf8(text)), id);
    group->addButton(button);
    return button;
}

QPushButton* pushButton(int id, const char* text)
{
    auto* b = withId(new QPushButton(QString::fromUtf8(text)), id);
    b->setAutoDefault(false);
    return b;
}

QLabel* idLabel(int id, const char* text) { return withId(new QLabel(QString::fromUtf8(text)), id); }

QLineEdit* editCell(QWidget* dialog, int id)
{
    return mechanism_ui::cell(id, dialog->fontMetrics().averageCharWidth() * (kCellLength + 3), kCellLength);
}

// A small picture of a mechanism (0..3 as their indexes, 4 abrasion-fission, 5 two-body): the projectile
// coming from the left onto the target nucleus and what flies off.
QPixmap mechanismPicture(int picture)
{
    QPixmap pixmap(150, 64);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor projectile(200, 60, 40), target(40, 90, 200), product(60, 160, 60);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawLine(8, 32, 40, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(projectile);
    p.drawEllipse(QPoint(46, 32), 10, 10);
    p.setBrush(target);
    p.drawEllipse(QPoint(72, 32), 12, 12);
    p.setBrush(product);
    switch (picture) {
    case 0:   // fragmentation: a fragment forward, a few nucleons aside
        p.drawEllipse(QPoint(120, 32), 8, 8);
        p.drawEllipse(QPoint(104, 12), 3, 3);
        p.drawEllipse(QPoint(106, 52), 3, 3);
        break;
    case 1:   // fusion residue: one heavy nucleus forward
        p.drawEllipse(QPoint(118, 32), 14, 14);
        break;
    default:  // fission and two-body reactions: two products apart
        p.drawEllipse(QPoint(118, picture == 5 ? 18 : 14), picture == 5 ? 5 : 9, picture == 5 ? 5 : 9);
        p.drawEllipse(QPoint(118, 50), picture == 5 ? 11 : 9, picture == 5 ? 11 : 9);
        break;
    }
    return pixmap;
}

// Whether a table file can be used; says why not (and that the table in use stays) when it cannot.
bool massFileReadable(const std::string& path)
{
    s_me_table probe(nullptr, 2, true);
    std::string reason;
    if (probe.Read(path, &reason)) {
        if (probe.count() > 0)
            return true;
        reason = "it holds no line \"Z*1000+N  mass excess [error]\"";
    }
    MessageBox("Error!",
               "The mass-excess file\n" + path + "\ncannot be read" + (reason.empty() ? "" : ": " + reason) +
                   ".\nThe mass table in use is kept.",
               MB_ICONSTOP);
    return false;
}

bool databaseReadable(const std::string& path, bool isomers)
{
    DBF table;
    table.path = path;
    table.openReadOnly = true;
    const int result = d_open(table);
    if (result != kDbfOk) {
        MessageBox("Error!",
                   StringPrintf("The database\n%s\ncannot be opened [code=%d].\nThe database in use is kept.",
                                path.c_str(), result),
                   MB_ICONSTOP);
        return false;
    }
    const int fields = table.fieldCount;
    d_close(table);
    if (isomers && fields != kIsomerFieldCount) {
        MessageBox("Wrong database structure!",
                   StringPrintf("%s\nhas %d fields where an isomer database has %d.\nThe database in use is kept.",
                                path.c_str(), fields, kIsomerFieldCount),
                   MB_ICONSTOP);
        return false;
    }
    return true;
}

} // namespace
} // namespace mechanism_dialog

using namespace mechanism_dialog;

const std::vector<int>& TMechanismDlg::PageControls(int page)
{
    static const std::array<std::vector<int>, 4> kPages = {
        expand({{18344, 18344}, {7100, 7108}, {7111, 7119}, {12780, 12786}, {12791, 12796}, {9, 9}}),
        expand({{16774, 16775}, {16784, 16784}, {20001, 20012}, {20020, 20021}, {7130, 7136}}),
        expand({{16771, 16771}, {20470, 20478}, {16776, 16783}, {16800, 16807}, {16820, 16824}, {3380, 3382},
                {20479, 20479}, {16830, 16834}, {19766, 19768}}),
        expand({{20050, 20056}, {18340, 18342}, {20060, 20061}, {20063, 20063}, {20065, 20066}, {7140, 7141},
                {7143, 7143}}),
    };
    return kPages[static_cast<std::size_t>(page < 0 || page > 3 ? 0 : page)];
}

TMechanismDlg::TMechanismDlg(QWidget* parent, Session& session, DialogOpener openDialog, int resourceId)
    : Dialog(parent, resourceId), m_session(session), m_openDialog(std::move(openDialog)),
      m_folders(MechanismFoldersOf(session.options))
{
    const s_paths& paths = session.options.paths;
    m_namesAtOpening = {paths.massExcessFile, paths.isomerDatabaseFile, paths.userDBFFile};
    m_keptFull = FullFileNames(m_namesAtOpening, m_folders);
    m_projectileZ = session.lineSetup.projectile ? session.lineSetup.projectile->GetZ() : 0;
    setObjectName(QStringLiteral("TMechanismDlg"));
    setWindowTitle(QStringLiteral("Production Mechanism"));
    buildControls();

    auto& table = addCommandTable();
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        if (m_ready)
            TabChanged();
    });
    for (int i = 0; i < kMechanismChoices; ++i)
        table.on(kMechanismRadio + i, this, &TMechanismDlg::CmMechanismChosen);
    for (int i = 0; i < kAdditionalBoxes; ++i)
        table.on(kAdditionalBox + i, this, &TMechanismDlg::ApplyAdditionalReactions);
    table.on(kSettingsButton + 0, [this] { openSettings(kFragmentationDialog, 0); })
        .on(kSettingsButton + 1, [this] { openSettings(kFusionDialog, 0); })
        .on(kSettingsButton + 2, [this] { openSettings(kFusionDialog, 1); })
        .on(kSettingsButton + 3, [this] { openSettings(kCoulombFissionDialog, 0); })
        .on(kSettingsButton + 4, this, &TMechanismDlg::CmAbrasionFissionSettings)
        .on(kPrefragmentOptions, this, &TMechanismDlg::CmPrefragmentOptions)
        .on(kSuppression, [this] { openSettings(kSuppressionDialog, 0); })
        .onNotify(kChargeModel, CBN_SELCHANGE, this, &TMechanismDlg::ModelChanged)
        .onNotify(kEnergyStraggling, CBN_SELCHANGE, this, &TMechanismDlg::ModelChanged)
        .on(kRefreshRequest, this, &TMechanismDlg::NotifyMainWindow)
        .on(kChargeForEnergyNo, this, &TMechanismDlg::ModelChanged)
        .on(kChargeForEnergyYes, this, &TMechanismDlg::ModelChanged)
        .on(kChargeForEnergyAuto, this, &TMechanismDlg::ModelChanged)
        .on(kDatabaseAndCalculations, this, &TMechanismDlg::ModelChanged)
        .on(kOnlyCalculations, this, &TMechanismDlg::ModelChanged)
        .on(kHelp, [] { OpenWebPage(ProgramWebAddresses().documentationBase, kHelpDocument, "the reactions paper"); })
        .on(kHelpAllPoints,
            [] { OpenWebPage(ProgramWebAddresses().documentationBase, kHelpAllPointsDocument, "the charge-state help"); })
        .on(kHelpLeon,
            [] { OpenWebPage(ProgramWebAddresses().documentationBase, kHelpLeonDocument, "Leon's distribution help"); })
        .on(kBrowseMassExcess, [this] { browse(kMassExcessFile); })
        .on(kBrowseIsomers, [this] { browse(kIsomerFile); })
        .on(kBrowseUserDatabase, [this] { browse(kUserDatabaseFile); })
        .on(kStragglingHelp, [] {});

    session.options.MechanismDialogOpen = true;
}

TMechanismDlg::~TMechanismDlg()
{
    // Closed neither by OK nor by Cancel: as Cancel.
    if (!m_closed) {
        RestoreSettings();
        m_session.options.MechanismDialogOpen = false;
    }
}

void TMechanismDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(idLabel(kReactionText, "Reaction"));
    m_tabs = withId(new QTabBar, kTabs);
    for (const char* name : kPageNames)
        m_tabs->addTab(QString::fromUtf8(name));
    layout->addWidget(m_tabs);
    auto* stack = new QStackedLayout;
    layout->addLayout(stack);
    std::array<QWidget*, 4> pages{};
    for (QWidget*& page : pages) {
        page = new QWidget;
        stack->addWidget(page);
    }
    connect(m_tabs, &QTabBar::currentChanged, stack, &QStackedLayout::setCurrentIndex);

    // Page 1: the mechanisms, their settings, the additional ones and the pictures.
    {
        auto* grid = new QGridLayout(pages[0]);
        grid->addWidget(idLabel(18344, "Production mechanism"), 0, 0);
        grid->addWidget(idLabel(12780, "additionally calculate yields\nfor the next reactions"), 0, 2);
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < kMechanismChoices; ++i) {
            grid->addWidget(radioButton(kMechanismRadio + i, kMechanismNames[i], group), i + 1, 0);
            grid->addWidget(pushButton(kSettingsButton + i, "Settings"), i + 1, 1);
        }
        // The rows of the additional boxes: mechanisms 0..3, abrasion-fission and two-body.
        const int boxRows[kAdditionalBoxes] = {1, 2, 3, 4, 5, 8};
        for (int i = 0; i < kAdditionalBoxes; ++i)
            grid->addWidget(withId(new QCheckBox, kAdditionalBox + i), boxRows[i], 2, Qt::AlignHCenter);
        for (int i = 0; i < 6; ++i) {
            auto* picture = withId(new QLabel, kPicture + i);
            picture->setPixmap(mechanismPicture(i));
            grid->addWidget(picture, 1, 3, 6, 1, Qt::AlignCenter);
        }
        grid->setColumnStretch(4, 1);
        grid->setRowStretch(kMechanismChoices + 1, 1);
    }

    // Page 2: energy loss and straggling.
    {
        auto* grid = new QGridLayout(pages[1]);
        grid->addWidget(idLabel(16774, "Energy Losses"), 0, 0);
        grid->addWidget(comboBox(kEnergyLoss, kEnergyLossModels), 0, 1, 1, 4);
        grid->addWidget(idLabel(20011, "Energy Straggling"), 1, 0);
        grid->addWidget(comboBox(kEnergyStraggling, kEnergyStragglingModels), 1, 1, 1, 4);
        auto* shapeGroup = new QButtonGroup(this);
        grid->addWidget(idLabel(7130, "Shape"), 2, 0);
        grid->addWidget(radioButton(kShapeGaussian, "Gaussian", shapeGroup), 2, 1);
        grid->addWidget(radioButton(kShapeMoyal, "Moyal approximation of\nthe Landau distribution", shapeGroup), 2, 2);
        auto* methodGroup = new QButtonGroup(this);
        grid->addWidget(idLabel(7131, "Calculation method"), 3, 0);
        grid->addWidget(radioButton(kIntegration, "integration", methodGroup), 3, 1);
        grid->addWidget(radioButton(kInterpolation, "interpolation from table", methodGroup), 3, 2);
        grid->addWidget(idLabel(20012, "Angular Straggling"), 4, 0);
        grid->addWidget(comboBox(kAngularStraggling, kAngularStragglingModels), 4, 1, 1, 4);
        grid->addWidget(idLabel(20001, "Slope"), 5, 0);
        grid->addWidget(editCell(this, kSlope), 5, 1);
        grid->addWidget(idLabel(20004, "(default 0.217)"), 5, 2);
        grid->addWidget(idLabel(20005, "Free member"), 6, 0);
        grid->addWidget(editCell(this, kFreeMember), 6, 1);
        grid->addWidget(idLabel(20006, "(default 1.12)"), 6, 2);
        grid->addWidget(pushButton(kStragglingHelp, "Help"), 6, 3);
        grid->addWidget(pushButton(kPrefragmentOptions, "Prefragment and Evaporation options"), 7, 0, 1, 3);
        grid->setRowStretch(8, 1);
        grid->setColumnStretch(4, 1);
    }

    // Page 3: charge states.
    {
        auto* grid = new QGridLayout(pages[2]);
        grid->addWidget(comboBox(kChargeModel, kChargeModels), 0, 0, 1, 6);
        grid->addWidget(withId(new QCheckBox(QStringLiteral(
                                   "Optimization of \"charge state\" transmission calculations\n(efficient if there are "
                                   "two or more 'Material && Dispersive block' combinations)")),
                               kChargeOptimisation),
                        1, 0, 1, 4);
        grid->addWidget(pushButton(kSuppression, "Charge state\nsuppression values"), 1, 4, 1, 2);
        grid->addWidget(idLabel(20470, "Calculate a charge state value for ALL points of energy distribution"), 2, 0, 1, 6);
        auto* energyGroup = new QButtonGroup(this);
        grid->addWidget(radioButton(kChargeForEnergyNo, "No (only for middle point)", energyGroup), 3, 0);
        grid->addWidget(radioButton(kChargeForEnergyYes, "Yes", energyGroup), 3, 1);
        grid->addWidget(radioButton(kChargeForEnergyAuto, "Auto", energyGroup), 3, 2);
        grid->addWidget(idLabel(20474, "Calculate if\n Energy below "), 3, 3);
        grid->addWidget(editCell(this, kAutoEnergy), 3, 4);
        grid->addWidget(idLabel(20475, "MeV/u"), 3, 5);
        grid->addWidget(pushButton(kHelpAllPoints, "Help"), 2, 5);
        grid->addWidget(idLabel(16776, "Width (dn)"), 4, 0);
        grid->addWidget(editCell(this, kLeonWidth), 4, 1);
        grid->addWidget(idLabel(16777, "(default 1)"), 4, 2);
        grid->addWidget(idLabel(16779, "Correction\nfactor (gzt)"), 5, 0);
        grid->addWidget(editCell(this, kLeonCorrection), 5, 1);
        grid->addWidget(idLabel(16780, "(default 1)"), 5, 2);
        grid->addWidget(idLabel(19766, "Zp power factor ="), 6, 0);
        grid->addWidget(editCell(this, kLeonPower), 6, 1);
        grid->addWidget(idLabel(19768, "(default:Leon:0.477,Baron 0.447)"), 6, 2, 1, 2);
        grid->addWidget(pushButton(kHelpLeon, "Help"), 4, 3);
        grid->addWidget(idLabel(16802, "\"GLOBAL\" options"), 7, 0);
        auto* equilibriumGroup = new QButtonGroup(this);
        grid->addWidget(radioButton(kAlwaysEquilibrium, "Always assume Equilibrium distributions", equilibriumGroup), 8, 0,
                        1, 3);
        grid->addWidget(radioButton(kNonEquilibrium, "NonEquilibrium mode for thin materials", equilibriumGroup), 9, 0, 1, 3);
        grid->addWidget(idLabel(16803, "UB = "), 8, 3);
        grid->addWidget(editCell(this, kUB), 8, 4);
        grid->addWidget(idLabel(16804, "MeV/u"), 8, 5);
        grid->addWidget(idLabel(16820, "Zfrag >="), 9, 3);
        grid->addWidget(editCell(this, kMinZ), 9, 4);
        grid->addWidget(idLabel(16821, "(default 29)"), 9, 5);
        grid->addWidget(idLabel(3381, "Calculation method of Equilibrium thickness for \"Physical Calculator\""), 10, 0,
                        1, 6);
        grid->addWidget(comboBox(kEquilibriumThickness, kEquilibriumThicknessItems), 11, 0, 1, 3);
        grid->addWidget(idLabel(16830, "Z - Q = "), 11, 3);
        grid->addWidget(editCell(this, kZmQ), 11, 4);
        grid->addWidget(idLabel(16831, "(default 0)"), 11, 5);
        grid->setRowStretch(12, 1);
    }

    // Page 4: mass tables and databases.
    {
        auto* grid = new QGridLayout(pages[3]);
        grid->addWidget(idLabel(20050, "Masses"), 0, 0);
        auto* massGroup = new QButtonGroup(this);
        grid->addWidget(radioButton(kDatabaseAndCalculations, "Database + Calculations ", massGroup), 1, 0);
        grid->addWidget(radioButton(kOnlyCalculations, "only Calculations", massGroup), 2, 0);
        grid->addWidget(idLabel(20053, "DataBase"), 1, 1);
        // The shipped database's name, as every other window gives it (s_mass).
        grid->addWidget(comboBox(kMassDatabase, kMassTableNames), 1, 2, 1, 2);
        grid->addWidget(idLabel(20054, "Formula"), 2, 1);
        grid->addWidget(comboBox(kMassFormula, kMassFormulaItems), 2, 2, 1, 2);
        grid->addWidget(idLabel(18340, "User's ME file"), 3, 1);
        grid->addWidget(idLabel(kMassExcessName, "user.dat"), 3, 2);
        grid->addWidget(pushButton(kBrowseMassExcess, "Browse"), 3, 3);
        grid->addWidget(withId(new QCheckBox(QStringLiteral("Take into account electron binding energies for ion "
                                                            "mass calculations  (Recommended)")),
                               kIonisationEnergy),
                        4, 0, 1, 4);
        grid->addWidget(idLabel(20063, "Isomer database"), 5, 0);
        grid->addWidget(idLabel(kIsomerName, "isomers.dbf"), 5, 1, 1, 2);
        grid->addWidget(pushButton(kBrowseIsomers, "Browse"), 5, 3);
        grid->addWidget(idLabel(7143, "User database"), 6, 0);
        grid->addWidget(idLabel(kUserDatabaseName, "-- no file --"), 6, 1, 1, 2);
        grid->addWidget(pushButton(kBrowseUserDatabase, "Browse"), 6, 3);
        grid->setRowStretch(7, 1);
        grid->setColumnStretch(4, 1);
    }

    for (const int id : {kChargeModel, kEnergyLoss, kMassDatabase, kMassFormula})
        if (auto* box = control<QComboBox>(id); box && box->lineEdit())
            box->lineEdit()->setMaxLength(kComboTextLimit);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(withId(new QCheckBox(QStringLiteral("Make default")), kMakeDefault));
    bottom->addStretch();
    bottom->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
    bottom->addWidget(pushButton(kHelp, "Help"));
    layout->addLayout(bottom);
}

int TMechanismDlg::currentPage() const { return m_tabs ? m_tabs->currentIndex() : 0; }

void TMechanismDlg::SetupWindow()
{
    m_ready = false;
    Options& o = m_session.options;
    const s_option& opt = o.option;
    const ProgramOptionValues& v = o.values;
    LineSetup& setup = m_session.lineSetup;

    // "48Ca(140.0 MeV/u) + Be -> 46Ar"
    std::string reaction;
    if (setup.projectile)
        reaction = StringPrintf("%s(%.1f MeV/u) + ", setup.projectile->Name(0).c_str(), setup.projectile->GetEnergy());
    const BLOCK_Cible* target = setup.line ? setup.line->TargetBlock() : nullptr;
    const bool thick = target && target->Material().GetThickness() > 0.0;
    reaction += StringPrintf("%s -> ", thick ? target->Material().FormulaText(0).c_str() : " ");
    reaction += SelectedFragment(setup).Name(0);
    SetCellText(this, kReactionText, reaction);

    for (const int id : {kLeonWidth, kLeonCorrection, kLeonPower, kAutoEnergy})
        setNumericCell(id, " 0-9.", false);
    for (const int id : {kSlope, kFreeMember})
        setNumericCell(id, " 0-9.eE+-", false);
    for (const int id : {kUB, kMinZ, kZmQ})
        setNumericCell(id, "0-9", false);
    SetCellValue(this, kLeonCorrection, v.Mechanism_G_LeonA, "%.3f");
    SetCellValue(this, kLeonWidth, v.Mechanism_G_LeonD, "%.3f");
    SetCellValue(this, kLeonPower, v.Mechanism_G_LeonP, "%.6f");
    SetCellValue(this, kSlope, v.Mechanism_CoefStraggK1, "%.3f");
    SetCellValue(this, kFreeMember, v.Mechanism_CoefStraggK2, "%.3f");
    SetCellValue(this, kAutoEnergy, opt.Mechanism_EnergyValueForChargeAuto, "%.3f");
    SetCellValue(this, kUB, opt.Mechanism_UB_Global, "%.3f");
    SetCellText(this, kMinZ, StringPrintf("%d", opt.Mechanism_MinZ_Global));
    SetCellText(this, kZmQ, StringPrintf("%d", opt.Mechanism_ZmQ_AfterReaction));

    const s_mass* mass = m_session.nuclear.mass.get();
    const struct {
        int id, value;
    } combos[] = {{kChargeModel, opt.Mechanism_ChargeState},
                  {kEnergyLoss, opt.Mechanism_EnergyLoss},
                  {kEnergyStraggling, opt.Mechanism_EnergyStraggling},
                  {kAngularStraggling, opt.Mechanism_AngularStraggling},
                  {kEquilibriumThickness, opt.Mechanism_equil_thickness},
                  {kMassFormula, mass ? mass->GetFormulaIndex() : 2},
                  {kMassDatabase, mass ? mass->GetTableIndex() : 0}};
    for (const auto& c : combos)
        control<QComboBox>(c.id)->setCurrentIndex(c.value);

    SetChecked(this, kIonisationEnergy, opt.Mechanism_ionization_energy == 1);
    SetChecked(this, kIntegration, opt.Mechanism_EnerStrag_method == 1);
    SetChecked(this, kInterpolation, opt.Mechanism_EnerStrag_method == 0);
    SetChecked(this, kShapeGaussian, opt.Mechanism_EnerStrag_shape == 0);
    SetChecked(this, kShapeMoyal, opt.Mechanism_EnerStrag_shape == 1);
    SetChecked(this, kAlwaysEquilibrium, opt.Mechanism_EquilibriumMode == 0);
    SetChecked(this, kNonEquilibrium, opt.Mechanism_EquilibriumMode == 1);
    const int source = mass ? mass->GetMassSource() : 0;
    SetChecked(this, kDatabaseAndCalculations, source == 0);
    SetChecked(this, kOnlyCalculations, source != 0);
    SetChecked(this, kChargeOptimisation, opt.Mechanism_ChargeStateOptimimzation == 1);
    SetChecked(this, kMakeDefault, false);

    // The names relative to their folders; a name outside its folder stays as it is.
    s_paths& paths = o.paths;
    RemovePathPrefix(paths.massExcessFile, m_folders.userBin);
    RemovePathPrefix(paths.isomerDatabaseFile, m_folders.programBin);
    if (!paths.userDBFFile.empty())
        RemovePathPrefix(paths.userDBFFile, m_folders.userBin);
    SetCellText(this, kMassExcessName, paths.massExcessFile);
    SetCellText(this, kIsomerName, paths.isomerDatabaseFile);
    SetCellText(this, kUserDatabaseName, paths.userDBFFile.empty() ? kNoFileText : paths.userDBFFile);

    m_model = std::make_unique<MechanismChoiceModel>(o, m_session.AbrasionFissionChoice);
    for (int i = 0; i < kMechanismChoices; ++i)
        control(kSettingsButton + i)->setEnabled(false);
    control(kMechanismRadio + 5)->setEnabled(false);
    control(kMechanismRadio + 6)->setEnabled(false);
    SetChecked(this, kMechanismRadio + m_model->choice(), true);
    SetChecked(this, kChargeForEnergyNo + opt.Mechanism_UseChargeForEnergy, true);

    m_ready = true;
    ShowCurrentMark();
    ModelChanged();
    EnableSettingsButtons();
    UpdateAdditionalReactions();

    m_tabs->setCurrentIndex(0);
    TabChanged();
}

void TMechanismDlg::TabChanged()
{
    const int page = currentPage();
    for (int p = 0; p < 4; ++p)
        for (const int id : PageControls(p))
            if (QWidget* w = control(id))
                w->setVisible(p == page);
    for (const int id : kAlwaysHidden)
        if (QWidget* w = control(id))
            w->setVisible(false);
    ShowCurrentMark();
}

void TMechanismDlg::ShowCurrentMark()
{
    if (!m_model)
        return;
    const std::optional<int> shown = currentPage() == 0 ? m_model->ShownPicture() : std::nullopt;
    for (int i = 0; i < 6; ++i)
        control(kPicture + i)->setVisible(shown && *shown == i);
}

void TMechanismDlg::CmMechanismChosen()
{
    if (!m_ready)
        return;
    for (int i = 0; i < kMechanismChoices; ++i)
        if (IsChecked(this, kMechanismRadio + i)) {
            m_model->Choose(i);
            break;
        }
    ShowCurrentMark();
    UpdateAdditionalReactions();
    EnableSettingsButtons();
}

void TMechanismDlg::EnableSettingsButtons()
{
    for (int row = 0; row < kMechanismChoices; ++row)
        control(kSettingsButton + row)->setEnabled(m_model->SettingsEnabled(row));
}

void TMechanismDlg::UpdateAdditionalReactions()
{
    if (!m_ready)
        return;
    const AdditionalBoxes shown = m_model->UpdateAdditionalReactions();
    const AdditionalBoxes enabled = m_model->AdditionalEnabled();
    for (int i = 0; i < kAdditionalBoxes; ++i)
        control(kAdditionalBox + i)->setEnabled(enabled[static_cast<std::size_t>(i)]);
    showBoxes(shown);
}

void TMechanismDlg::showBoxes(const AdditionalBoxes& shown)
{
    const bool ready = m_ready;
    m_ready = false;
    for (int i = 0; i < kAdditionalBoxes; ++i)
        SetChecked(this, kAdditionalBox + i, shown[static_cast<std::size_t>(i)]);
    m_ready = ready;
}

AdditionalBoxes TMechanismDlg::boxes() const
{
    AdditionalBoxes on{};
    for (int i = 0; i < kAdditionalBoxes; ++i)
        on[static_cast<std::size_t>(i)] = IsChecked(this, kAdditionalBox + i);
    return on;
}

void TMechanismDlg::ApplyAdditionalReactions()
{
    if (m_ready)
        m_model->ApplyAdditionalReactions(boxes());
}

void TMechanismDlg::applyEnables()
{
    int chargeForEnergy = 0;
    for (int i = 0; i < 3; ++i)
        if (IsChecked(this, kChargeForEnergyNo + i))
            chargeForEnergy = i;
    const MechanismCellEnables e =
        CellEnables(control<QComboBox>(kChargeModel)->currentIndex(), control<QComboBox>(kEnergyStraggling)->currentIndex(),
                    IsChecked(this, kDatabaseAndCalculations), chargeForEnergy);
    for (const int id : {kLeonCorrection, kLeonWidth, kLeonPower})
        control(id)->setEnabled(e.leon);
    for (const int id : {kAlwaysEquilibrium, kNonEquilibrium, kUB, kMinZ})
        control(id)->setEnabled(e.global);
    for (const int id : {kSlope, kFreeMember})
        control(id)->setEnabled(e.stragglingCoefficients);
    control(kMassDatabase)->setEnabled(e.massDatabase);
    control(kAutoEnergy)->setEnabled(e.autoEnergy);
}

void TMechanismDlg::ModelChanged()
{
    if (m_ready)
        applyEnables();
}

void TMechanismDlg::NotifyMainWindow()
{
    SendToMainWindow(kCmMechanismMenuTexts);
    SendToMainWindow(kCmMechanismClearRates);
}

void TMechanismDlg::openSettings(int resource, int argument)
{
    if (m_openDialog)
        m_openDialog(this, resource, argument);
}

void TMechanismDlg::CmAbrasionFissionSettings()
{
    openSettings(kAbrasionFissionDialog, 0);
    // Whatever its answer: the variant may have changed, and so may HML.
    if (m_model)
        m_model->AbrasionFissionSettingsClosed(boxes());
}

void TMechanismDlg::CmPrefragmentOptions()
{
    if (m_openDialog && m_openDialog(this, kPrefragmentDialog, 10) == IDOK)
        NotifyMainWindow();
}

void TMechanismDlg::browse(int which)
{
    s_paths& paths = m_session.options.paths;
    const struct {
        std::string* name;
        const std::string* folder;
        const char* caption;
        const char* filter;
        const char* extension;
        int shownIn;
    } files[] = {
        {&paths.massExcessFile, &m_folders.userBin, "User's MassExcess File", "User's MassExcess File (*.zmx)|*.zmx",
         "zmx", kMassExcessName},
        {&paths.isomerDatabaseFile, &m_folders.programBin, "Isomer database file", "Isomer database file (*.dbf)|*.dbf",
         "dbf", kIsomerName},
        {&paths.userDBFFile, &m_folders.userBin, "User database file", "User database file (*.dbf)|*.dbf", "dbf",
         kUserDatabaseName},
    };
    const auto& f = files[which];
    FileDialogData data;
    if (f.name->empty())
        data.initialDir = *f.folder;
    else
        SplitFileNameAndFolder(*f.folder, *f.name, data);
    data.filter = f.filter;
    data.defaultExt = f.extension;
    const auto chosen = OpenFileDialog(this, f.caption, data);
    if (!chosen)
        return;
    const bool readable =
        which == kMassExcessFile ? massFileReadable(chosen->path) : databaseReadable(chosen->path, which == kIsomerFile);
    if (!readable)
        return;
    *f.name = chosen->path;
    RemovePathPrefix(*f.name, *f.folder);
    SetCellText(this, f.shownIn, *f.name);
}

MechanismCells TMechanismDlg::cells() const
{
    auto text = [this](int id) { return CellText(this, id).substr(0, kCellLength); };
    MechanismCells c;
    c.dn = text(kLeonWidth);
    c.gzt = text(kLeonCorrection);
    c.power = text(kLeonPower);
    c.ub = text(kUB);
    c.minZ = text(kMinZ);
    c.zmq = text(kZmQ);
    c.globalCellsLive = control(kUB)->isEnabled();
    return c;
}

void TMechanismDlg::rebuildMasses(int source, int tableIndex, int formulaIndex)
{
    NuclearData& nuclear = m_session.nuclear;
    nuclear.mass = std::make_unique<s_mass>(m_session.options.paths, &nuclear, source, tableIndex, formulaIndex);
    KeepMassExcessFileRelative(m_session.options.paths);
    nuclear.mass->setStatusLookup([&nuclear](int Z, int N) { return IsotopeStatusAt(nuclear, Z, N); });
    nuclear.mass->LoadDatabaseTable();
    nuclear.mass->BuildCurrentTable();
}

void TMechanismDlg::writeSettings()
{
    Options& o = m_session.options;
    s_option& opt = o.option;
    ProgramOptionValues& v = o.values;
    auto value = [this](int id) { return ParseLeadingDouble(CellText(this, id).substr(0, kCellLength).c_str()); };
    auto whole = [this](int id) {
        return static_cast<int>(ParseLeadingLong(CellText(this, id).substr(0, kCellLength).c_str()));
    };
    auto index = [this](int id) { return control<QComboBox>(id)->currentIndex(); };

    v.Mechanism_G_LeonD = value(kLeonWidth);
    v.Mechanism_G_LeonA = value(kLeonCorrection);
    v.Mechanism_G_LeonP = value(kLeonPower);
    v.Mechanism_CoefStraggK1 = value(kSlope);
    v.Mechanism_CoefStraggK2 = value(kFreeMember);
    opt.Mechanism_ChargeStateOptimimzation = IsChecked(this, kChargeOptimisation) ? 1 : 0;
    opt.Mechanism_EnergyValueForChargeAuto = value(kAutoEnergy);
    opt.Mechanism_MinZ_Global = whole(kMinZ);
    opt.Mechanism_ZmQ_AfterReaction = whole(kZmQ);
    opt.Mechanism_ChargeState = index(kChargeModel);
    opt.Mechanism_EnergyLoss = index(kEnergyLoss);
    opt.Mechanism_EnergyStraggling = index(kEnergyStraggling);
    opt.Mechanism_AngularStraggling = index(kAngularStraggling);
    opt.Mechanism_equil_thickness = index(kEquilibriumThickness);
    opt.Mechanism_ionization_energy = IsChecked(this, kIonisationEnergy) ? 1 : 0;
    opt.Mechanism_EnerStrag_method = IsChecked(this, kIntegration) ? 1 : 0;
    opt.Mechanism_EnerStrag_shape = IsChecked(this, kShapeGaussian) ? 0 : 1;
    for (int i = 0; i < 3; ++i)
        if (IsChecked(this, kChargeForEnergyNo + i))
            opt.Mechanism_UseChargeForEnergy = i;
    opt.Mechanism_UB_Global = value(kUB);
    opt.Mechanism_EquilibriumMode = IsChecked(this, kAlwaysEquilibrium) ? 0 : 1;
}

void TMechanismDlg::showCell(int id)
{
    for (int page = 0; page < 4; ++page) {
        const std::vector<int>& ids = PageControls(page);
        if (std::find(ids.begin(), ids.end(), id) != ids.end() && page != currentPage())
            m_tabs->setCurrentIndex(page);
    }
    if (QWidget* cell = control(id))
        cell->setFocus();
}

void TMechanismDlg::CmOk()
{
    if (!m_model)
        return;
    // Every cell is checked before anything is written: a refusal leaves the options, the mass holder and
    // the settings file as they were, and the dialog open.
    if (const auto refusal = ValidateMechanismCells(cells(), m_projectileZ)) {
        showCell(refusal->cell);
        MessageBox(refusal->caption, refusal->text,
                   refusal->text == kLeonRefusal ? MB_ICONINFORMATION : MB_ICONSTOP);
        return;
    }

    Options& o = m_session.options;
    NuclearData& nuclear = m_session.nuclear;
    s_paths& paths = o.paths;
    const MechanismOkPlan plan =
        PlanMechanismOk(m_keptFull, {paths.massExcessFile, paths.isomerDatabaseFile, paths.userDBFFile}, m_folders,
                        m_model->reactionAtOpening(), o.option.Mechanism_Reaction);

    writeSettings();
    const int source = IsChecked(this, kDatabaseAndCalculations) ? 0 : 1;
    const int tableIndex = control<QComboBox>(kMassDatabase)->currentIndex();
    const int formulaIndex = control<QComboBox>(kMassFormula)->currentIndex();
    if (plan.rebuildMasses) {
        rebuildMasses(source, tableIndex, formulaIndex);
    } else if (nuclear.mass) {
        nuclear.mass->SetCode(source, tableIndex, formulaIndex);
        nuclear.mass->ApplyPendingCode();
    }
    if (plan.reopenIsomers)
        OpenIsomerDatabase(nuclear, paths);
    if (plan.userDatabaseChanged)
        ReturnArgument(1);
    if (plan.writeSettings)
        if (const auto written = WriteSettingsFile(o); !written)
            MessageBox("Error!", written.error.message, MB_ICONSTOP);
    if (IsChecked(this, kMakeDefault))
        MarkOptionGroupChanged(o, kOptionGroup);

    m_closed = true;
    o.MechanismDialogOpen = false;
    NotifyMainWindow();
    if (nuclear.chargeStateCache)
        nuclear.chargeStateCache->ClearTables();
    if (plan.zeroThicknesses && m_session.lineSetup.line) {
        BeamLine& line = *m_session.lineSetup.line;
        if (BLOCK_Cible* target = line.TargetBlock())
            target->Material().SetThicknessInCurrentUnit(0.0);
        if (BLOCK_Stripper* stripper = line.StripperBlock())
            stripper->Material().SetThicknessInCurrentUnit(0.0);
    }
    SendToMainWindow(plan.lastCommand);
    CloseWindow(IDOK);
}

void TMechanismDlg::RestoreSettings()
{
    if (m_model)
        m_model->Restore();
    s_paths& paths = m_session.options.paths;
    paths.massExcessFile = m_namesAtOpening.massExcess;
    paths.isomerDatabaseFile = m_namesAtOpening.isomerDatabase;
    paths.userDBFFile = m_namesAtOpening.userDatabase;
}

void TMechanismDlg::CmCancel()
{
    m_closed = true;
    m_session.options.MechanismDialogOpen = false;
    RestoreSettings();
    CloseWindow(IDCANCEL);
}

} // namespace zefo
