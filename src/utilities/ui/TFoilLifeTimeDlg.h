#pragma once
// "Calculation of the lifetimes of thin stripper targets": the stripper-foil lifetime calculator. Modeless;
// it works on its own copies of the program's projectile, of the target block's material (the foil,
// reduced to its first ingredient) and of the line's beam vector, and on the program run's foil-lifetime
// settings, which outlive it. Every accepted change recalculates every shown result
// (utilities/foil_lifetime_calculation.h, cell texts in utilities/foil_lifetime_cells.h); three buttons open
// the plot windows (utilities/foil_lifetime_plots.h); Open and Save read and write ".foil" files
// (utilities/foil_file.h), which change only the dialog's copies and the settings. Enter does nothing.
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/BEAM.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/file_dialogs.h"
#include "utilities/foil_lifetime_calculation.h"
#include "utilities/foil_lifetime_cells.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>

namespace zefo {

class Session;
class TGraph;
struct FileDialogData;
struct FoilPlotWindow;

class TFoilLifeTimeDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 10602;
    static constexpr int kBeam = 8910, kEnergyButton = 7330, kIntensityButton = 7331;
    static constexpr int kFoil = 8911, kThicknessButton = 7332;
    static constexpr int kRadiusFromArea = 9508;
    static constexpr int kPlotRadiationDamage = 9553, kPlotStationary = 9583, kPlotPulsed = 7980;
    static constexpr int kHeatCapacityTable = 9594, kFoilDocument = 9620, kDocumentation = 9640, kArticles = 9;
    static constexpr int kOpen = 9611, kSave = 9612;
    static constexpr int kK10Label = 9626, kK11Label = 9627, kK10Hint = 9628, kK11Hint = 9629;
    static constexpr int kCmFragmentChanged = 26205;   // to the main window: pick the nucleus on the chart
    static constexpr int kPickOnChart = 2;             // the beam dialog's answer: pick on the chart
    static constexpr const char* kFoilDocumentPath = "doc/foil/part2_foil_lifetime_v_8_3_13.pdf";
    static constexpr const char* kDocumentationPath = "doc/foil/";
    static constexpr const char* kArticlesPath = "paper/foil/";

    // What the dialog asks of the program. Empty members: nothing happens (tests) or the program's own
    // file dialogs.
    struct Services {
        // The beam dialog on copies of the projectile and the beam vector: its modal result; answer becomes
        // kPickOnChart when the user asks to pick the nucleus on the chart.
        std::function<int(QWidget* parent, Cproj& projectile, BEAM& beam, int& answer)> editBeam;
        // The thickness dialog on the foil: its modal result.
        std::function<int(QWidget* parent, Compound& foil)> editFoil;
        // A file chosen in an open (save false) or save dialog; nothing when cancelled.
        FileChooser chooseFile;
    };

    // session: the projectile, line and current fragment copied at set-up, the options (the foil-lifetime
    // settings, the path record's current foil file, the user folder), nuclear data and the plot windows'
    // calculation state; it outlives the dialog. Without a target block the foil is 200 ug/cm2 of carbon.
    TFoilLifeTimeDlg(QWidget* parent, Session& session, Services services = {});
    ~TFoilLifeTimeDlg() override;

    const FoilLifetimeCalculation& calculation() const { return m_calculation; }
    const Cproj& projectile() const { return m_projectile; }
    const Compound& foil() const { return m_foil; }
    const BEAM& beam() const { return m_beam; }
    // The last plot window opened while it is open, else null.
    TGraph* lastPlotWindow() const;

    // The plot windows of buttons 9553, 9583 and 7980.
    void PlotRadiationDamage();
    void PlotStationarySublimation();
    void PlotPulsedSublimation();

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void FillCells();
    void Recalculate();
    void UpdateK1Controls();
    void CmFluxStructure();
    void CmShape();
    void CmPlotMode();
    void CmHeatCapacityMode();
    void CmUseK1Function();
    void EvPulseChange();
    void EvRotationChange();
    void EvCapacityChange();
    void EvMaterialChange();
    void CmFoil();
    void CmBeam();
    void CmRadiusFromArea();
    void CmOpenFile();
    void CmSaveFile();
    void CmHeatCapacityTable();

    void afterFill();
    int firstChecked(int first, int count) const;
    void setCellQuietly(int id, const std::string& text);
    FileDialogData fileDialogData() const;
    std::optional<std::string> chooseFile(bool save);
    TGraph* newPlotWindow(const char* title);
    void showPlotWindow(TGraph& graph, const FoilPlotWindow& window);
    std::string filesFolder() const;
    FoilLifetimeSettings& settings();

    Session& m_session;
    Services m_services;
    Cproj m_projectile;
    Compound m_foil;
    Celement m_foilElement;
    BEAM m_beam;
    FoilLifetimeCalculation m_calculation;
    bool m_ready = false;
    QPointer<TGraph> m_lastGraph;
};

} // namespace zefo
