#pragma once
// The set-up of the fusion-residue cross-section plots (template 18824): either the excitation function of
// one residue over a range of beam energies, or the chains at the fixed energy of the reaction. It also
// names the excitation-function file (".zexf", under the user's "CrossSections" folder) the plot writes on
// request. TFusFissionPlotDlg (18830) adds the fusion-fission quantities of the reaction.
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"
#include "nucdata/Creglage.h"

#include <functional>
#include <optional>
#include <string>

namespace zefo {

struct FileDialogData;

// What the fusion set-ups edit besides the plot-type records; copies of them are edited and written back
// on OK with those.
struct FusionPlotRecords {
    Creglage& residue;            // the residue of the excitation function (the selected fragment)
    FusionPlotSettings& settings;  // the excitation-function file and the fission/break-up switch
    int& pointCount;               // the [Plot] "NP_fusion_plot" number of energies
};

class TFusionPlotDlg : public TPlotCSnewDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18824;
    static constexpr int kPlotModeGroup = 7195, kEnergyDependence = 7196, kFixedEnergy = 7197;
    static constexpr int kResidualGroup = 7187, kResidualYes = 7282, kResidualNo = 7283;
    static constexpr int kFunctionGroup = 7147, kFirstEnergyQuantity = 18210;
    static constexpr int kResidue = 7280, kPoints = 7284, kLowestEnergy = 7198, kHighestEnergy = 7199;
    static constexpr int kOneBarn = 7189, kShowFissionBreakup = 17194, kCreateFile = 18220, kFile = 18221;
    static constexpr int kEnergyLabel = 18224, kFusionCalculator = 18225;
    // Words of the range record.
    static constexpr int kEnergyDependenceWord = 8, kOneBarnWord = 9, kResidualWord = 10, kQuantityWord = 11,
                         kFileWord = 12;

    // What the dialog asks of the rest of the program: the choose-nucleus dialog on the residue (IDOK when
    // chosen), the fusion calculator, and the save-as dialog (the full path, or nothing).
    struct Services {
        std::function<int(QWidget* parent, Creglage& residue)> chooseResidue;
        std::function<void(QWidget* parent)> openFusionCalculator;
        std::function<std::optional<std::string>(QWidget* parent, const FileDialogData& data)> saveAs;
    };

    TFusionPlotDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                   const FusionPlotRecords& fusion, int resource = kResource, Services services = {});
    ~TFusionPlotDlg() override;

    // The file name the template gives: "<beam>_<A><target>_FR_<residue>.zexf" (FF for fusion-fission), made
    // file-safe: any character but ASCII letters, digits, '_', '-' and '.' becomes '_', so the name stays one
    // file of the CrossSections folder whatever the formula text holds.
    static std::string ExcitationFileName(const std::string& beam, int targetA, const std::string& targetFormula,
                                          bool fusionFission, const std::string& residue);

protected:
    void SetupWindow() override;
    void UpdateLimitLabels() override;
    void Ok() override;
    void WriteRecords() override;
    void PlotModeChanged();
    void ResidualChanged();
    void FileChoiceChanged();
    void EnergyQuantityChanged();
    void MakeFileName();
    void ChooseResidue();
    void ChooseFile();
    void OpenFusionCalculator();

    bool energyDependence() const;
    bool fusionFission() const;
    bool fissionBreakupOffered() const;
    const FusionPlotRecords m_fusionRecords;
    Creglage m_residue;
    FusionPlotSettings m_fusionPlot;
    int m_pointCount;
    Services m_services;
};

} // namespace zefo
