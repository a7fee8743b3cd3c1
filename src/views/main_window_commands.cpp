#include "views/main_window_commands.h"

#include "views/main_menu_resource.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace zefo {

namespace {

constexpr MainWindowCommand call(int id, const char* handler) { return {id, CommandCall::Plain, handler, 0, 0}; }
constexpr MainWindowCommand withId(int id, const char* handler) { return {id, CommandCall::WithId, handler, 0, 0}; }
constexpr MainWindowCommand mode(int id, const char* handler, int m) { return {id, CommandCall::WithMode, handler, m, 0}; }
constexpr MainWindowCommand two(int id, const char* handler, int a, int b)
{
    return {id, CommandCall::WithTwo, handler, a, b};
}
constexpr MainWindowCommand dialog(int id, const char* name, int resource)
{
    return {id, CommandCall::Dialog, name, resource, 0};
}
constexpr MainWindowCommand svc(int id, const char* what, int value = 0)
{
    return {id, CommandCall::Service, what, value, 0};
}
constexpr MainWindowCommand nothing(int id) { return {id, CommandCall::Nothing, "", 0, 0}; }

// In menu order; the matrix calculator has no dialog template of its own and is registered under its command.
constexpr MainWindowCommand kCommands[] = {
    call(24332, "CmOpen"),
    call(28332, "CmAppendBlocks"),
    call(24333, "CmSave"),
    call(24334, "CmSaveAs"),
    call(24335, "CmViewDocument"),
    dialog(24342, "TCommentsDlg", 1011),
    call(19020, "CmLoadConfiguration"),
    call(19021, "CmSaveConfiguration"),
    call(19022, "CmViewConfiguration"),
    call(30481, "CmImportTransport"),
    call(30482, "CmReverseTurnAround"),
    call(30483, "CmReverseGoBackwards"),
    call(14260, "CmLoadOptions"),
    call(14261, "CmSaveOptions"),
    call(14262, "CmViewOptions"),
    withId(24350, "MakeResultsFile"),
    withId(24355, "CmViewResults"),
    withId(24358, "CmPrintResults"),
    withId(24351, "MakeResultsFile"),
    withId(24356, "CmViewResults"),
    withId(24359, "CmPrintResults"),
    withId(24352, "MakeResultsFile"),
    withId(24357, "CmViewResults"),
    withId(24360, "CmPrintResults"),
    dialog(18018, "TOptDlg", 1014),
    dialog(18855, "TIsotopDlg", 1016),
    dialog(18900, "TOplotDlg", 1025),
    call(18842, "CmProjectile"),
    call(18843, "CmTarget"),
    call(18844, "CmStripper"),
    dialog(19706, "TSpectrometerDlg", 29548),
    call(19901, "TuneOnBeamAxis"),
    call(19902, "TuneAtSlitMiddle"),
    call(19905, "CmOpticsFit"),
    call(19904, "CmRecalculateElementMatrices"),
    call(19903, "CmUpdateLinkedMatrices"),
    call(18885, "CmEnvelopePlot"),
    call(18882, "CmFirstOrderMatrixPlot"),
    call(18881, "CmFirstOrderMatrices"),
    call(28881, "CmOpticsFastEditing"),
    call(28880, "CmOpticsSettingsTable"),
    dialog(14757, "TBeamAnalyzer", 18800),
    dialog(29912, "TIdealMagnetDlg", 18519),
    dialog(29911, "TGammaDetector", 18804),
    call(18847, "CmSettingFragment"),
    call(28847, "TuneForPrimaryBeam"),
    dialog(18820, "TMechanismDlg", 1015),
    call(18021, "CmPrefragmentOptions"),
    call(19976, "CmPrefragmentExcitation"),
    dialog(18022, "TFissionBarrierDlg", 1744),
    dialog(22903, "TSecReactDlg", 1084),
    dialog(22904, "TSecondaryTargetDlg", 1086),
    dialog(18854, "TCSDlg", 1017),
    dialog(18858, "TCSfileDlg", 5700),
    dialog(18859, "TCalculDlg", 1018),
    dialog(18862, "TCalibratDlg", 1024),
    call(18869, "CmOneNucleus"),
    call(18870, "CmAreaOfNuclei"),
    call(18871, "CmAllNuclei"),
    call(18872, "CmPreviousArea"),
    dialog(18873, "TShowRateDlg", 1068),
    dialog(18874, "TSecTarStatDlg", 8752),
    call(18875, "CmClearRates"),
    call(28878, "CmClearNucleusRates"),
    call(28877, "CmClearCachedResults"),
    call(29705, "PlotOptimalTarget"),
    call(29706, "CmTargetWedgeOptimisation"),
    call(29707, "CmBrhoScanning"),
    call(29708, "CmOptimumChargeStates"),
    withId(41302, "CmMonteCarlo"),
    dialog(18876, "TPhysCalculDlg", 1031),
    dialog(8899, "TMonitorDlg", 8900),
    dialog(10700, "TEvaporationDlg", 22000),
    dialog(10701, "TFusionCalcDlg", 18200),
    dialog(10703, "TRadiationCalculatorDlg", 1033),
    dialog(29914, "TIonisationCalculDlg", 1032),
    dialog(21480, "TCalculatorMatrixDlg", 21480),
    dialog(93, "TCalc", 91),
    dialog(24183, "TErrorMeanDlg", 4480),
    svc(26232, "Outside program \"zefo.xlsm\""),
    svc(21478, "Outside program: spectrometric calculator"),
    svc(22908, "Outside program \"charge.exe\""),
    svc(22909, "Outside program \"global.exe\""),
    svc(22933, "Outside program \"ETACHA4_GUI.exe\""),
    svc(22934, "Outside program \"ETACHA4_DOS.exe\""),
    call(21479, "CallConverter"),
    dialog(14751, "TBiDlg", 16001),
    call(22907, "ConverterFortranC"),
    svc(14755, "Outside program \"pace4.exe\""),
    call(14756, "CmEvaporationCodePlot"),
    svc(14758, "Outside program \"moter.exe\""),
    dialog(14759, "TMoterPlotDlg", 774),
    dialog(22915, "TProtonRADlg", 1059),
    dialog(22916, "TAlphaDecayDlg", 1061),
    dialog(22917, "TClusterRADlg", 1062),
    dialog(22918, "TSpontaneousDlg", 1063),
    dialog(22919, "TIsotopExDlg", 1064),
    dialog(22905, "T_REACTION_CHARACTERISTICS_Dlg", 24300),
    call(22910, "CmStragglingRutherford"),
    call(22901, "CmDifferentialCrossSections"),
    withId(19035, "PlotEMExcitation"),
    dialog(22902, "TPickupDlg", 1088),
    call(19036, "CmAbrasionAblationFit"),
    call(19029, "CmRangePlot"),
    call(19030, "CmStoppingPowerPlot"),
    call(19032, "CmAngularStragglingPlot"),
    call(19031, "CmEquilibriumThickness"),
    dialog(28848, "TRadLengthDlg", 11440),
    two(26223, "PlotRateTable", 1, 0),
    two(26235, "PlotRateTable", 4, 0),
    two(26236, "PlotRateTable", 5, 0),
    two(26224, "PlotRateTable", 2, 0),
    two(26225, "PlotRateTable", 1, 1),
    two(26237, "PlotRateTable", 4, 1),
    two(26238, "PlotRateTable", 5, 1),
    two(26226, "PlotRateTable", 2, 1),
    svc(26227, "Web page: DURM rates"),
    call(26228, "CmFacilityIsotopeLocation"),
    two(26220, "PlotRateTable", 0, 0),
    two(26221, "PlotRateTable", 0, 1),
    svc(26222, "Web page: VOTL PAC35 rates"),
    two(26230, "PlotRateTable", 3, 0),
    svc(26231, "Web page: ISOL rates features"),
    svc(26240, "Web page: VOTL primary beam list"),
    svc(26241, "Web page: European primary beam list"),
    svc(26242, "Web page: RIKEN primary beam list"),
    dialog(16220, "T_AOZ_DLG", 16222),
    dialog(19033, "TMSP144Dlg", 9900),
    dialog(19977, "TTwinsolDlg", 14700),
    dialog(19978, "T_DURMmassDlg", 17479),
    dialog(21481, "TRangeOptimDlg", 11420),
    call(21482, "CmGasPressureScan"),
    dialog(11854, "TIsolCatcherDlg", 18300),
    call(7017, "CmBatchRates"),
    dialog(7018, "TFoilLifeTimeDlg", 10602),
    withId(36301, "CmDistributionAfterBlock"),
    withId(36302, "CmDistributionAfterBlock"),
    withId(36801, "CmDistributionAfterBlock"),
    withId(36802, "CmDistributionAfterBlock"),
    withId(37301, "CmDistributionAfterBlock"),
    withId(37302, "CmDistributionAfterBlock"),
    withId(37801, "CmDistributionAfterBlock"),
    withId(37802, "CmDistributionAfterBlock"),
    withId(38301, "CmDistributionAfterBlock"),
    withId(38302, "CmDistributionAfterBlock"),
    withId(38801, "CmDistributionAfterBlock"),
    withId(38802, "CmDistributionAfterBlock"),
    withId(39301, "CmDistributionAfterBlock"),
    withId(39302, "CmDistributionAfterBlock"),
    withId(39801, "CmDistributionAfterBlock"),
    withId(39802, "CmDistributionAfterBlock"),
    withId(40301, "CmDistributionAfterBlock"),
    withId(40302, "CmDistributionAfterBlock"),
    withId(40802, "CmDistributionAfterBlock"),
    call(11853, "CmDebugInformation"),
    call(18883, "CmBrhoSelectionPlot"),
    call(18884, "CmWedgeSelectionPlot"),
    call(18886, "CmIsomerGammaPlot"),
    call(18887, "CmIsomerGammaFile"),
    call(36299, "CmTransmissionCharacteristics"),
    call(18888, "CmRangeDistributions"),
    call(18889, "CmChargeDistributions"),
    call(18904, "CmMeanChargePlot"),
    mode(18901, "PlotCrossSections", 0),
    mode(18905, "PlotCrossSectionSystematicsQ", 0),
    mode(18906, "PlotCrossSectionSystematicsQ", 1),
    mode(18907, "PlotCrossSectionSystematicsQ", 2),
    mode(18903, "PlotCrossSectionSystematicsQ", 3),
    mode(8905, "PlotCrossSectionsVersus", 0),
    mode(8906, "PlotCrossSectionsVersus", 1),
    mode(8907, "PlotCrossSectionsVersus", 2),
    mode(8908, "PlotCrossSectionsVersus", 3),
    call(18979, "CmVelocityAfterReaction"),
    withId(29010, "CmIdentificationPlot"),
    withId(29011, "CmIdentificationPlot"),
    withId(29012, "CmIdentificationPlot"),
    withId(29013, "CmIdentificationPlot"),
    withId(29014, "CmIdentificationPlot"),
    withId(29015, "CmIdentificationPlot"),
    withId(29016, "CmIdentificationPlot"),
    withId(29017, "CmIdentificationPlot"),
    withId(29018, "CmIdentificationPlot"),
    withId(29019, "CmIdentificationPlot"),
    withId(29020, "CmIdentificationPlot"),
    withId(29021, "CmIdentificationPlot"),
    withId(29022, "CmIdentificationPlot"),
    withId(29023, "CmIdentificationPlot"),
    withId(29024, "CmIdentificationPlot"),
    withId(29025, "CmIdentificationPlot"),
    dialog(18909, "TDBDlg", 1541),
    withId(18911, "CmNuclideChartMap"),
    withId(18912, "CmNuclideChartMap"),
    withId(18913, "CmNuclideChartMap"),
    withId(18914, "CmNuclideChartMap"),
    withId(18915, "CmNuclideChartMap"),
    withId(18916, "CmNuclideChartMap"),
    withId(18917, "CmNuclideChartMap"),
    call(18918, "PlotRateChart"),
    withId(18919, "CmNuclideChartMap"),
    withId(18920, "CmNuclideChartMap"),
    withId(18921, "CmNuclideChartMap"),
    withId(18922, "CmNuclideChartMap"),
    withId(18923, "CmNuclideChartMap"),
    withId(18924, "CmNuclideChartMap"),
    withId(18925, "CmNuclideChartMap"),
    call(18942, "CmStabilityDocumentation"),
    withId(18926, "CmNuclideChartMap"),
    withId(18938, "CmNuclideChartMap"),
    withId(18939, "CmNuclideChartMap"),
    withId(18940, "CmNuclideChartMap"),
    withId(18927, "CmNuclideChartMap"),
    withId(18928, "CmNuclideChartMap"),
    withId(18929, "CmNuclideChartMap"),
    withId(18930, "CmNuclideChartMap"),
    withId(18931, "CmNuclideChartMap"),
    withId(18932, "CmNuclideChartMap"),
    withId(18933, "CmNuclideChartMap"),
    withId(18934, "CmNuclideChartMap"),
    withId(18935, "CmNuclideChartMap"),
    withId(18936, "CmNuclideChartMap"),
    withId(18937, "CmNuclideChartMap"),
    dialog(29910, "TDIDlg", 1542),
    dialog(29915, "TIsotopBranchDlg", 1065),
    svc(14235, "TShowBitWin", 0),
    svc(16499, "TShowBitWin", 2),
    svc(16449, "TShowBitWin", 1),
    svc(16231, "TShowBitWin", 3),
    svc(16233, "TShowBitWin", 14),
    svc(16234, "TShowBitWin", 15),
    svc(16232, "TShowBitWin", 16),
    call(14243, "UpdatePackageFiles"),
    dialog(14240, "TNewVersionDlg", 6400),
    svc(14241, "Mail to the makers"),
    svc(14250, "Web page: the program's site"),
    svc(14252, "Web page: NRV knowledge base"),
    call(14220, "CmAbout"),
    // Commands that no menu item carries.
    call(26277, "RefreshViews"),
    call(24338, "cmPrinterSetup"),
    call(18877, "SynchroniseState"),
    call(22906, "CmFragmentsFromTarget"),
    call(19058, "CmSetRfOptimizationLogName"),
    call(19059, "RF separator optimisation"),
    call(7778, "CalculateOneNucleus"),
    call(26203, "UpdateMenuTexts"),
    call(26202, "UpdateMenuTexts"),
    call(19060, "CmRefreshMenusAndPanel"),
    call(26209, "CmUpdateSetupPanel"),
    call(26204, "RefreshChart"),
    call(26205, "CmFragmentChanged"),
    call(26208, "CmClearRates"),
    call(209, "CmChooseNucleus"),
    call(210, "CmChooseNucleusWithChargeStates"),
    call(19023, "CmToggleAnimation"),
    call(19024, "CmToggleOverview"),
    call(19027, "CmToggleScheme"),
    call(26210, "RefreshScheme"),
    call(19056, "LayoutOptionalViews"),
    call(26211, "ResizeScheme"),
    withId(221, "ForwardChartCommand"),
    withId(222, "ForwardChartCommand"),
    withId(223, "ForwardChartCommand"),
    withId(224, "ForwardChartCommand"),
    withId(225, "ForwardChartCommand"),
    withId(226, "ForwardChartCommand"),
    withId(227, "ForwardChartCommand"),
    withId(228, "ForwardChartCommand"),
    withId(229, "ForwardChartCommand"),
    withId(18941, "CmNuclideChartMap"),
    svc(14251, "Web page: the second site"),
    dialog(18751, "TFusionInfDlg", 11579),
    mode(9488, "PlotCrossSections", 1),
    mode(18880, "PlotBeamSigmas", 0),
    mode(18879, "PlotBeamSigmas", 1),
    svc(19061, "Web page: discovery of the nucleus"),
    call(19025, "CmOpenProfileName"),
    call(19026, "CmSaveProfileName"),
    call(19037, "CmOpenCustomShapeName"),
    call(19038, "CmSaveCustomShapeName"),
    call(19057, "ResetSecondaryReactions"),
    call(26233, "CmChargeStateBox"),
    nothing(14253),
    call(14254, "runIntegratorSelfTests"),
    nothing(14257),
    mode(14255, "runStiffSelfTests", 0),
    mode(14256, "runStiffSelfTests", 1),
};

// Enablers: the busy guard of the Monte Carlo transmission dialog (24332, 28332, 19020, 19706), then one each.
constexpr std::array kEnablerIds = {24332, 28332, 19020, 19706, 19976, 18858, 18874, 14243, 21482, 18886, 18887};

} // namespace

std::span<const MainWindowCommand> MainWindowCommands() { return kCommands; }

const MainWindowCommand* FindMainWindowCommand(int id)
{
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands), [id](const auto& c) { return c.id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

std::span<const int> MainWindowEnablerIds() { return kEnablerIds; }

namespace {

// Dialogs and buttons that no menu item opens, in words.
struct MissingPart {
    int id;
    const char* what;
};
constexpr MissingPart kMissingParts[] = {
    {11300, "The peak editor (\"Edit 2d-peak characteristics\")"},
    {11301, "The projection choice of two-dimensional plots"},
    {11303, "The chart background options of plots"},
    {11305, "The identification settings of plots"},
    {1038, "The drawing methods of one-dimensional plots"},
    {1043, "The axis settings of plots"},
    {5800, "The ellipse width setting of plots"},
    {5801, "The fragment or isomer choice of gamma plots"},
    {12062, "The logarithmic colour scale settings of plots"},
    {12765, "The linear colour scale settings of plots"},
    {11460, "The range question of the abrasion-ablation calculation"},
    {21460, "The range question of the secondary-reaction calculation"},
    {29549, "The charge-state editor of the blocks"},
    {10522, "The secondary-reaction calculation down to Z=1"},
    {7882, "Saving the reduced cross sections"},
    {7884, "The plots of the reduced cross sections"},
    {7885, "The plots of the secondary-reaction coefficients"},
    {3901, "The two-body reaction dialog of the differential cross sections (LAB <-> CM)"},
    {17488, "The file dialog of the differential cross sections"},
    {11302, "The choice of the fission-fragment excitation-function plot"},
};

// The path of a command's item in the menu tree, "Experiment Settings > Target"; empty when no item has it.
bool menuPath(const std::vector<MenuNode>& menu, int id, std::string& path)
{
    for (const MenuNode& node : menu) {
        if (node.kind == MenuNode::Kind::Item && node.id == id) {
            path = PlainMenuText(node.text);
            return true;
        }
        if (node.kind == MenuNode::Kind::Popup && menuPath(node.items, id, path)) {
            path = PlainMenuText(node.text) + " > " + path;
            return true;
        }
    }
    return false;
}

std::string notBuilt(const std::string& what) { return what + " is not built yet in this version of the program."; }

} // namespace

std::string PlainMenuText(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        if (text[i] == ' ' && (plain.empty() || plain.back() == ' '))
            continue;
        plain += text[i];
        if (text[i] == '&')
            ++i;   // "&&" stands for one ampersand
    }
    while (!plain.empty() && (plain.back() == '.' || plain.back() == ' '))
        plain.pop_back();
    return plain;
}

std::string CommandMenuPath(int id)
{
    std::string path;
    menuPath(MainMenuResource(), id, path);
    return path;
}

std::string NotAvailableText(int resource)
{
    for (const MissingPart& part : kMissingParts)
        if (part.id == resource)
            return notBuilt(part.what);
    for (const MainWindowCommand& c : kCommands)
        if (c.call == CommandCall::Dialog && c.value == resource)
            if (const std::string path = CommandMenuPath(c.id); !path.empty())
                return notBuilt("The dialog of \"" + path + "\"");
    return notBuilt("This dialog");
}

std::string CommandNotAvailableText(int id)
{
    if (const MainWindowCommand* command = FindMainWindowCommand(id); command && command->call == CommandCall::Dialog)
        return NotAvailableText(command->value);
    const std::string path = CommandMenuPath(id);
    return notBuilt(path.empty() ? std::string("This command") : "The command \"" + path + "\"");
}

} // namespace zefo
