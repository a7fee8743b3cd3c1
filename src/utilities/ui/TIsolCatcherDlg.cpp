#include "utilities/ui/TIsolCatcherDlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution2.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "settings/settings_file.h"
#include "utilities/catcher_file.h"
#include "utilities/catcher_physics.h"
#include "plot/catcher_plot_layout.h"
#include "utilities/ui/TExcitationFileDlg.h"
#include "views/documentation_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace zefo {

namespace {

constexpr int kCatcherCellLength = 50;
constexpr const char* kCatcherCellFilter = "0-9. ";
constexpr const char* kCatcherUnusedLayerTail = "                                 .";
constexpr int kCatcherGeometryIds[5] = {TIsolCatcherDlg::kSourceTarget, TIsolCatcherDlg::kTargetCatcher,
                                        TIsolCatcherDlg::kTargetRadius, TIsolCatcherDlg::kCatcherRadius1,
                                        TIsolCatcherDlg::kCatcherRadius2};
constexpr const char* kCatcherPlaceTexts[3] = {"Reaction place", "Fragment stopping place",
                                               "Projectile stopping place"};
constexpr const char* kCatcherPlotTexts[5] = {"Z && R(X,Y)", "Z && R(X,Y,Z)", "Z && X", "Z && Y", "X && Y"};
constexpr int kCatcherPlotWindowKind = 27;
constexpr int kCatcherDisplayMode = 1;

// "&&" in the captions is one ampersand on the screen.
QString catcherCaption(const char* text) { return QString::fromUtf8(text); }

double* catcherGeometryField(o_isol_catcher& m, int i)
{
    double* fields[5] = {&m.sourceTargetDistance, &m.targetCatcherDistance, &m.targetRadius, &m.catcherRadius1,
                         &m.catcherRadius2};
    return fields[i];
}

QLineEdit* catcherCell(int id)
{
    auto* cell = withId(new QLineEdit, id);
    cell->setMaxLength(kCatcherCellLength);
    return cell;
}

} // namespace

TIsolCatcherDlg::TIsolCatcherDlg(QWidget* parent, Session& session, Services services)
    : Dialog(parent, kResource),
      m_session(session),
      m_services(std::move(services)),
      m_model(std::make_unique<o_isol_catcher>(session.options.layerDefaults))
{
    setWindowTitle(QStringLiteral("CATCHER utility (ISOL, Fusion-Residual)"));
    // The dialog's own colours: a grey-blue background and dark red texts.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(193, 193, 199));
    colours.setColor(QPalette::WindowText, QColor(40, 0, 0));
    setPalette(colours);
    setAutoFillBackground(true);
    buildControls();

    CommandTable& table = addCommandTable();
    for (const int id : kCatcherGeometryIds)
        table.onNotify(id, EN_CHANGE, this, &TIsolCatcherDlg::EnGeometryChange);
    table.onNotify(kMinimumSize, EN_CHANGE, this, &TIsolCatcherDlg::EnMinimumSizeChange);
    for (int i = 0; i < 3; ++i)
        table.on(kPlace0 + i, this, &TIsolCatcherDlg::CmPlace);
    for (int i = 0; i < 5; ++i)
        table.on(kPlot0 + i, this, &TIsolCatcherDlg::CmPlot);
    table.on(kFragmentation, this, &TIsolCatcherDlg::CmReaction);
    table.on(kFusion, this, &TIsolCatcherDlg::CmReaction);
    table.on(kBuiltInCrossSection, this, &TIsolCatcherDlg::CmCrossSectionSource);
    table.on(kFileCrossSection, this, &TIsolCatcherDlg::CmCrossSectionSource);
    for (int k = 0; k < o_isol_catcher::kLayers; ++k) {
        table.on(kUse0 + k, [this, k] {
            if (m_ready)
                CmMaterialUse(k);
        });
        table.on(kLayer0 + k, [this, k] { CmMaterial(k); });
    }
    table.on(kTargetMaterial, this, &TIsolCatcherDlg::CmTargetMaterial);
    table.on(kCatcherMaterial, this, &TIsolCatcherDlg::CmCatcherMaterial);
    table.on(kExcitationFile, this, &TIsolCatcherDlg::CmExcitationFile);
    table.on(kProjectile, this, &TIsolCatcherDlg::CmProjectile);
    table.on(kReactionProduct, this, &TIsolCatcherDlg::CmReactionProduct);
    table.on(kLoadFile, this, &TIsolCatcherDlg::CmLoadFile);
    table.on(kSaveFileAs, this, &TIsolCatcherDlg::CmSaveFileAs);
    table.on(kSaveAndExit, this, &TIsolCatcherDlg::CmSaveAndExit);
    table.on(kHelp, this, &TIsolCatcherDlg::CmHelp);
    table.on(kCalculate, this, &TIsolCatcherDlg::CmCalculate);
}

TIsolCatcherDlg::~TIsolCatcherDlg() = default;

void TIsolCatcherDlg::buildControls()
{
    // Two columns fit a 1366 x 768 screen: the particles, reaction and geometry on the left, the materials,
    // modes and file on the right, the buttons below both.
    const auto [page, layout, right] = LayOutTwoColumns(this);

    auto* particles = new QGridLayout;
    particles->addWidget(withId(new QPushButton(QStringLiteral("Projectile")), kProjectile), 0, 0);
    particles->addWidget(withId(new QLabel, kProjectileText), 0, 1);
    particles->addWidget(withId(new QPushButton(QStringLiteral("Reaction Product")), kReactionProduct), 1, 0);
    particles->addWidget(withId(new QLabel, kFragmentText), 1, 1);
    layout->addLayout(particles);

    auto* reactionRow = new QHBoxLayout;
    auto* reaction = new QGroupBox(QStringLiteral("Reaction"));
    auto* reactionBox = new QHBoxLayout(reaction);
    reactionBox->addWidget(withId(new QRadioButton(QStringLiteral("Projectile\nFragmentation")), kFragmentation));
    reactionBox->addWidget(withId(new QRadioButton(QStringLiteral("Fusion ->\nResidual")), kFusion));
    reactionRow->addWidget(reaction);
    auto* sections = new QGroupBox(QStringLiteral("Cross sections"));
    auto* sectionsBox = new QVBoxLayout(sections);
    sectionsBox->addWidget(withId(new QRadioButton(QStringLiteral("ZEFO++ built-in for selected reaction")),
                                  kBuiltInCrossSection));
    sectionsBox->addWidget(
        withId(new QRadioButton(QStringLiteral("FILE: Excitation function (see Help)")), kFileCrossSection));
    sectionsBox->addWidget(withId(new QPushButton(QString::fromUtf8(TExcitationFileDlg::kAbsent)), kExcitationFile));
    reactionRow->addWidget(sections);
    layout->addLayout(reactionRow);

    auto* geometry = new QGroupBox(QStringLiteral("Geometry"));
    auto* grid = new QGridLayout(geometry);
    const char* geometryTexts[5] = {"#1  Distance from the source to the target block =",
                                    "#2 Distance from the target block to the catcher =", "Target: Radius =",
                                    "Catcher: Radius 1 =", "Catcher: Radius 2 ="};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(geometryTexts[i])), i, 0);
        grid->addWidget(catcherCell(kCatcherGeometryIds[i]), i, 1);
        grid->addWidget(new QLabel(QStringLiteral("mm")), i, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Minimum detector size to plot (mm)")), 5, 0);
    grid->addWidget(catcherCell(kMinimumSize), 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Target")), 6, 0);
    grid->addWidget(withId(new QPushButton, kTargetMaterial), 6, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Catcher")), 7, 0);
    grid->addWidget(withId(new QPushButton, kCatcherMaterial), 7, 1, 1, 2);
    layout->addWidget(geometry);
    layout->addStretch(1);

    auto* materials = new QHBoxLayout;
    for (int half = 0; half < 2; ++half) {
        auto* box = new QGroupBox(half == 0 ? QStringLiteral("Materials  #1-3") : QStringLiteral("Materials  #4-6"));
        auto* boxGrid = new QGridLayout(box);
        for (int r = 0; r < 3; ++r) {
            const int k = 3 * half + r;
            boxGrid->addWidget(withId(new QCheckBox(QStringLiteral("use")), kUse0 + k), r, 0);
            auto* button = withId(new QPushButton, kLayer0 + k);
            button->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
            boxGrid->addWidget(button, r, 1);
        }
        materials->addWidget(box);
    }
    right->addLayout(materials);

    auto* modes = new QHBoxLayout;
    auto* place = new QGroupBox(QStringLiteral("Mode"));
    auto* placeBox = new QVBoxLayout(place);
    for (int i = 0; i < 3; ++i)
        placeBox->addWidget(withId(new QRadioButton(catcherCaption(kCatcherPlaceTexts[i])), kPlace0 + i));
    modes->addWidget(place);
    auto* plot = new QGroupBox(QStringLiteral("Options"));
    auto* plotBox = new QVBoxLayout(plot);
    for (int i = 0; i < 5; ++i)
        plotBox->addWidget(withId(new QRadioButton(catcherCaption(kCatcherPlotTexts[i])), kPlot0 + i));
    modes->addWidget(plot);
    right->addLayout(modes);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File:")));
    fileRow->addWidget(FramedValueCell(this, kFileName, 160, Qt::AlignLeft | Qt::AlignVCenter));
    fileRow->addWidget(withId(new QPushButton(QStringLiteral("Save file as")), kSaveFileAs));
    fileRow->addWidget(withId(new QPushButton(QStringLiteral("Load file")), kLoadFile));
    right->addLayout(fileRow);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Calculate")), kCalculate));
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Help")), kHelp));
    buttons->addStretch();
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Quit")), IDCANCEL));
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Save && Exit")), kSaveAndExit));
    page->addLayout(buttons);

    // Lengths in mm: 0 or more; a blank cell is none.
    for (const int id : kCatcherGeometryIds) {
        setNumericCell(id, kCatcherCellFilter, false);
        setCellRange(id, {0.0, true});
    }
    setNumericCell(kMinimumSize, kCatcherCellFilter, false);
    setCellRange(kMinimumSize, {0.0, true});
}

std::string TIsolCatcherDlg::filesFolder() const { return m_session.options.paths.userFolder + "files"; }

std::string TIsolCatcherDlg::currentFullPath() const
{
    std::string path = m_session.options.paths.catcherFile;
    MakeFullPath(path, filesFolder());
    return path;
}

TGraph* TIsolCatcherDlg::lastPlotWindow() const { return m_lastGraph.data(); }

bool TIsolCatcherDlg::ReadFile()
{
    const CatcherFileRead read =
        ReadCatcherFile(currentFullPath(), *m_model, m_session.options.paths.folderCrossSections);
    if (read.excitationFailed())
        MessageBox(read.excitationFile, read.excitationMessage, MB_OK | MB_ICONSTOP);
    return read.opened;
}

bool TIsolCatcherDlg::WriteFile()
{
    const std::string path = currentFullPath();
    if (const Result<bool> written = WriteCatcherFile(path, *m_model); !written) {
        MessageBox(path, "error: open file", MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

bool TIsolCatcherDlg::takeTypedCells()
{
    if (!checkTypedNumbers())
        return false;
    for (int i = 0; i < 5; ++i)
        if (const std::optional<double> length_mm = typedNumber(kCatcherGeometryIds[i]))
            *catcherGeometryField(*m_model, i) = *length_mm;
    if (const std::optional<double> size_mm = typedNumber(kMinimumSize))
        m_model->minimumSize = *size_mm;
    return true;
}

void TIsolCatcherDlg::SetupWindow()
{
    m_ready = false;
    ReadFile();
    ShowAll();
}

void TIsolCatcherDlg::ShowAll()
{
    m_ready = false;
    std::string name = std::filesystem::path(m_session.options.paths.catcherFile).stem().string();
    SetCellText(this, kFileName, name);
    const o_isol_catcher& M = *m_model;
    for (int k = 0; k < o_isol_catcher::kLayers; ++k)
        SetChecked(this, kUse0 + k, M.layerUsed[static_cast<std::size_t>(k)] != 0);
    SetCellValue(this, kMinimumSize, M.minimumSize, "%.4f");
    SetChecked(this, M.reaction == 0 ? kFragmentation : kFusion, true);
    SetChecked(this, M.crossSectionSource == 0 ? kBuiltInCrossSection : kFileCrossSection, true);
    m_ready = true;
    for (int k = 0; k < o_isol_catcher::kLayers; ++k)
        CmMaterialUse(k);
    CmCrossSectionSource();
    ShowGeometry();
    ShowMaterials();
    ShowParticles();
    ShowModes();
}

void TIsolCatcherDlg::ShowGeometry()
{
    const bool ready = m_ready;
    m_ready = false;
    for (int i = 0; i < 5; ++i)
        SetCellValue(this, kCatcherGeometryIds[i], *catcherGeometryField(*m_model, i), "%.2f");
    m_ready = ready;
}

void TIsolCatcherDlg::ShowMaterials()
{
    SetCellText(this, kTargetMaterial, m_model->target.FormulaText(2));
    SetCellText(this, kCatcherMaterial, m_model->catcher.FormulaText(2));
}

void TIsolCatcherDlg::ShowParticles()
{
    const o_isol_catcher& M = *m_model;
    SetCellText(this, kProjectileText,
                StringPrintf("%s  (%.2f MeV/u; 1pnA)", M.projectile.Name(0).c_str(), M.projectile.GetEnergy()));
    SetCellText(this, kFragmentText, M.fragment.Name(0));
    const char* file = M.GetExcitationFileName();
    SetCellText(this, kExcitationFile,
                file ? std::filesystem::path(file).filename().string() : std::string(TExcitationFileDlg::kAbsent));
}

void TIsolCatcherDlg::ShowModes()
{
    const bool ready = m_ready;
    m_ready = false;
    SetChecked(this, kPlace0 + std::clamp(m_model->place, 0, 2), true);
    SetChecked(this, kPlot0 + std::clamp(m_model->plot, 0, 4), true);
    m_ready = ready;
}

int TIsolCatcherDlg::firstChecked(int first, int count) const
{
    for (int i = 0; i < count; ++i)
        if (IsChecked(this, first + i))
            return i;
    return 0;
}

void TIsolCatcherDlg::EnGeometryChange()
{
    // The geometry takes the cells only when each holds a text it takes; else OK says what is wrong.
    const int* ids = kCatcherGeometryIds;
    if (!m_ready || !cellsTakeTheirTexts({ids[0], ids[1], ids[2], ids[3], ids[4]}))
        return;
    for (int i = 0; i < 5; ++i)
        *catcherGeometryField(*m_model, i) = std::atof(CellText(this, kCatcherGeometryIds[i]).c_str());
}

void TIsolCatcherDlg::EnMinimumSizeChange()
{
    if (m_ready && cellsTakeTheirTexts({kMinimumSize}))   // else OK says what is wrong
        m_model->minimumSize = std::atof(CellText(this, kMinimumSize).c_str());
}

void TIsolCatcherDlg::CmPlace()
{
    if (m_ready)
        m_model->place = firstChecked(kPlace0, 3);
}

void TIsolCatcherDlg::CmPlot()
{
    if (m_ready)
        m_model->plot = firstChecked(kPlot0, 5);
}

void TIsolCatcherDlg::CmReaction()
{
    if (m_ready)
        m_model->reaction = IsChecked(this, kFragmentation) ? 0 : 1;
}

void TIsolCatcherDlg::CmCrossSectionSource()
{
    if (!m_ready)
        return;
    m_model->crossSectionSource = IsChecked(this, kBuiltInCrossSection) ? 0 : 1;
    control(kExcitationFile)->setEnabled(m_model->crossSectionSource == 1);
}

void TIsolCatcherDlg::CmMaterialUse(int k)
{
    const auto i = static_cast<std::size_t>(k);
    m_model->layerUsed[i] = IsChecked(this, kUse0 + k) ? 1 : 0;
    std::string text = CatcherLayerButtonText(*m_model, k);
    SetCellText(this, kLayer0 + k, text);
    control(kLayer0 + k)->setEnabled(m_model->layerUsed[i] != 0);
}

void TIsolCatcherDlg::CmMaterial(int k)
{
    if (m_services.editMaterial)
        m_services.editMaterial(this, m_model->layers[static_cast<std::size_t>(k)], StringPrintf("material #%d", k + 1));
    CmMaterialUse(k);
}

void TIsolCatcherDlg::CmTargetMaterial()
{
    m_model->target.AllowMixtures();
    if (m_services.editMaterial)
        m_services.editMaterial(this, m_model->target, "Choose material: target");
    ShowMaterials();
}

void TIsolCatcherDlg::CmCatcherMaterial()
{
    if (m_services.editMaterial)
        m_services.editMaterial(this, m_model->catcher, "Choose material: ISOL catcher");
    ShowMaterials();
}

void TIsolCatcherDlg::CmExcitationFile()
{
    const int result = m_services.editExcitationFile
                           ? m_services.editExcitationFile(this, *m_model)
                           : TExcitationFileDlg(this, *m_model, m_session.options.paths.folderCrossSections).Execute();
    if (result == IDOK)
        ShowParticles();
}

void TIsolCatcherDlg::CmProjectile()
{
    if (!m_services.editBeam)
        return;
    Cproj projectile(m_model->projectile);
    BEAM emittance(m_model->emittance);
    Creglage& current = SelectedFragment(m_session.lineSetup);
    for (;;) {
        int answer = 0;
        const int result = m_services.editBeam(this, projectile, emittance, answer);
        if (result == IDOK) {
            m_model->projectile.Assign(projectile);
            m_model->emittance = emittance;
            current.AssignFullyStripped(m_model->projectile);
            ShowParticles();
            return;
        }
        if (answer != kPickOnChart)
            return;
        // The user picks the projectile's nucleus on the chart: the main window takes the pick into the
        // current fragment, which the projectile copy then takes before the beam dialog opens again.
        hide();
        SendCommand(parentWidget(), kCmFragmentChanged);
        projectile.AssignNucleus(current);
        show();
    }
}

void TIsolCatcherDlg::CmReactionProduct()
{
    Creglage& current = SelectedFragment(m_session.lineSetup);
    hide();
    current.AssignFullyStripped(m_model->fragment);
    if (QWidget* parent = parentWidget()) {
        SendCommand(parent, kCmChooseNucleus);
        parent->activateWindow();
    }
    m_model->fragment.Assign(current);
    show();
    activateWindow();
    ShowParticles();
}

FileDialogData TIsolCatcherDlg::fileDialogData() const
{
    FileDialogData data;
    SplitFileNameAndFolder(filesFolder(), m_session.options.paths.catcherFile, data);
    data.filter = "IsolCatcher files (*.isol)|*.isol|";
    data.defaultExt = "isol";
    return data;
}

std::optional<std::string> TIsolCatcherDlg::chooseFile(bool save)
{
    return ChooseFile(this, save, fileDialogData(), m_services.chooseFile, "Save catcher set-up", "Load catcher set-up");
}

void TIsolCatcherDlg::CmLoadFile()
{
    const auto chosen = chooseFile(false);
    if (!chosen)
        return;
    std::string path = *chosen;
    RemovePathPrefix(path, filesFolder());
    m_session.options.paths.catcherFile = path;
    if (!ReadFile()) {
        MessageBox(*chosen, "error: open file", MB_OK | MB_ICONSTOP);
        return;
    }
    ShowAll();
    if (m_services.writeSettings)
        m_services.writeSettings();
}

void TIsolCatcherDlg::CmSaveFileAs()
{
    if (!takeTypedCells())   // the box has named the cell: no file is asked for
        return;
    const auto chosen = chooseFile(true);
    if (!chosen)
        return;
    std::string path = *chosen;
    RemovePathPrefix(path, filesFolder());
    m_session.options.paths.catcherFile = path;
    if (!WriteFile())
        return;
    SetCellText(this, kFileName, std::filesystem::path(path).stem().string());
    if (m_services.writeSettings)
        m_services.writeSettings();
}

void TIsolCatcherDlg::CmSaveAndExit()
{
    // A refused cell or a failed save keeps the dialog open with the user's edits; the box has said why.
    if (takeTypedCells() && WriteFile())
        CloseWindow(IDOK);
}

void TIsolCatcherDlg::CmCancel() { CloseWindow(IDCANCEL); }

void TIsolCatcherDlg::CmHelp() { OpenDocumentationPage(kHelpDocument); }

void TIsolCatcherDlg::CmCalculate()
{
    if (!m_ready || !takeTypedCells())
        return;
    Options& options = m_session.options;
    const o_isol_catcher& M = *m_model;
    const CatcherPlotLayout layout = MakeCatcherPlotLayout(M);

    auto* graph = new TGraph(this, kCatcherPlotWindowKind, kCatcherDisplayMode, 0, options,
                             m_session.calculation, m_session.windows);
    graph->SetTitle(layout.title.c_str());
    graph->CreatePlots(1, false);
    TMyPlot& plot = *graph->Plot(0);
    plot.SetKind(kCatcherPlotWindowKind, options.option.Display_threshold);
    const CatcherPhysics physics = m_services.physics ? m_services.physics(M) : CatcherPhysics{};
    graph->mcIsolPlot = std::make_unique<MonteCarloIsolPlot>(M, options, m_session.nuclear, physics);
    MonteCarloIsolPlot& mc = *graph->mcIsolPlot;
    plot.mcIsolPlot = &mc;
    plot.SetAxisTitles(layout.xTitle.c_str(), layout.yTitle.c_str());

    const int points = static_cast<int>(layout.zPhysical.size());
    distribution2 map(0.0, 1.0, points - 1);
    for (int i = 0; i < points; ++i)
        map.SetPoint(i, layout.zPhysical[static_cast<std::size_t>(i)], layout.zPlotted[static_cast<std::size_t>(i)]);
    mc.SetZMap(map);
    // Along z the axis ends 2 mm behind the catcher as drawn; the X-Y plot keeps its symmetric range.
    if (M.plot != 4)
        mc.xMax = layout.xMax;
    plot.SetFrame(0, 1000, 900, 0, 2, mc.xMin, mc.xMax, mc.yMin, mc.yMax, false, false, false);
    if (layout.showMarkers)
        plot.SetBlockPositions(layout.markers);
    plot.SetXBand(layout.xBandHalfWidth, layout.xBandCentre);
    plot.SetYBand(layout.yBandHalfWidth, layout.yBandCentre);
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(layout.labels[static_cast<std::size_t>(i)].c_str(), i);

    graph->Create();
    graph->showMaximized();
    graph->StartSimulationRun();
    m_lastGraph = graph;
}

} // namespace zefo
