/*
 * Collects the isomeric gamma rays of the calculated fragments and either plots their spectrum or
 * writes them to a text file and opens it in a list window. Both commands draw on the same
 * fragment store, so a calculation has to have filled it for rays to appear. They differ in
 * selection: the plot takes the isomer filter out of the session state and applies it, while the
 * file command passes no filter and leaves a waiting one alone.
 */
#include "resultplots/ui/isomer_gamma_commands.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "beamline/line_positions.h"
#include "nucdata/Celement.h"
#include "platform/AtomicFile.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/isomer_gamma.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/s_gamma_detector.h"
#include "transport/transport_in_force.h"
#include "views/ui/TListWin.h"

#include <vector>

namespace zefo {

namespace {

// The label below spells out 1330keV in its text, so a change here must be made there too.
constexpr double kEfficiencyShownAt_keV = 1330.0;

// Has the signature of GammaFileChooser, so it can stand in when the caller gives no chooser. A
// cancelled dialog gives an empty optional.
std::optional<std::string> saveDialog(QWidget* parent, const std::string& proposed, const std::string& folder)
{
    FileDialogData data;
    SplitFileNameAndFolder(folder, proposed, data);
    data.filter = "Isomeric gamma rays (*.gamma)|*.gamma|All files (*.*)|*.*";
    data.defaultExt = "gamma";
    if (auto chosen = SaveFileDialog(parent, "Isomeric gamma rays", data))
        return chosen->path;
    return std::nullopt;
}

} // namespace

TGraph* RunIsomerGammaPlot(QWidget* parent, Session& session)
{
    CalculationState& state = session.calculation;
    CalculatedFragmentStore& store = CalculatedFragments(state);
    // The move empties the pointer in the state, so a second run without a new filter plots the
    // rays of all nuclei.
    const std::unique_ptr<Celement> filter = std::move(state.isomerFilter);   // used once
    const std::vector<IsomerGammaRay> rays = CountedIsomerRays(store, filter.get());
    s_gamma_detector& detector = GlobalGammaDetector(state);

    BeamLine& line = CurrentBeamLine(session.lineSetup);
    // May be null; the title then ends in an empty name and the flight length below is 0.
    BLOCK* last = line.LastBlockOfLine();
    auto* graph = new TGraph(parent, kGraphCurves, 1, 0, session.options, state, session.windows);
    graph->Create();
    std::string title = StringPrintf("Isomeric Gamma Spectrum (after %s)", last ? last->GetName() : "");
    if (filter)
        title += StringPrintf(":  %s", filter->Name(10).c_str());
    graph->SetTitle(title.c_str());
    graph->StartProgress();
    graph->repaint();
    // The callback runs during the build and writes to the window, which is why the window is
    // created before the spectrum is computed.
    const IsomerGammaSpectrum spectrum = BuildIsomerGammaSpectrum(rays, detector, store.rateSum,
                                                                  [graph](int percent) { graph->SetProgress(percent); });
    graph->StopProgress();

    graph->CreatePlots(1, false);
    TMyPlot& plot = *graph->Plot(0);
    // The energy axis is fixed at 0 to 4000 keV, whatever the rays. The factor 0.4 leaves room
    // under the lowest yield: 10 gives a lower edge of 4.
    plot.SetFrame(0, 1000, 1000, 0, 0, 0.0, 4000.0, 0.4 * spectrum.yLow, spectrum.yHigh, true, true, false);
    // Curves, labels and weights are matched by index. The pointers lead into the spectrum, which
    // must not change while they are in use.
    std::vector<const distribution*> curves;
    std::vector<const char*> labels;
    for (std::size_t i = 0; i < spectrum.curves.size(); ++i) {
        curves.push_back(&spectrum.curves[i]);
        labels.push_back(spectrum.labels[i].c_str());
    }
    plot.AttachDistributions(static_cast<int>(curves.size()), curves.data(), labels.data(), spectrum.weights.data(),
                             0, true, 1, false);
    plot.SetAxisTitles("Energy [keV]", "Gamma Yield [1/sec/keV]");

    const double flightLength_m = last ? BlockDistance(line.TargetBlock(), last) : 0.0;
    graph->SetLabel(BuildSettingsSummary(0, true).c_str(), 0);
    graph->SetLabel(StringPrintf("Flight Length = %.1f m;       Rates[1/s]:   ITgamma=%.1e;   Reference=%.1e;   "
                                 "Fragments=%.1e",
                                 flightLength_m, spectrum.gammaRate, spectrum.referenceRate, store.rateSum)
                        .c_str(),
                    1);
    graph->SetLabel(StringPrintf("Ref.G/F = %.2g;  Gamma efficiency at 1330keV = %.3f%%;  Acquisition Delay=%.1fmks; "
                                 "Gate=%.1fmks",
                                 detector.GammaPerFragment, GammaDetectorEfficiency(detector, kEfficiencyShownAt_keV),
                                 detector.start, detector.gate)
                        .c_str(),
                    2);
    graph->Invalidate();
    return graph;
}

TListWin* RunIsomerGammaFile(QWidget* parent, Session& session, const std::string& documentName,
                             std::string& rememberedName, GammaFileChooser chooser)
{
    // An open document's name replaces the remembered one: a document called run12 proposes
    // run12.gamma. Without a document the last choice is proposed again.
    if (!documentName.empty())
        rememberedName = StripPathAndExtension(documentName, 0) + ".gamma";
    const std::string folder = session.options.paths.folderFiles;
    const std::optional<std::string> chosen = (chooser ? chooser : saveDialog)(parent, rememberedName, folder);
    if (!chosen)
        return nullptr;
    // Kept before the write is tried, so the choice is proposed again even after a failed write.
    // Only the local copy is then expanded to a full path.
    rememberedName = *chosen;
    std::string path = *chosen;
    MakeFullPath(path, folder);

    const std::vector<IsomerGammaRay> rays =
        CountedIsomerRays(CalculatedFragments(session.calculation), nullptr);
    std::string error;
    // The list window is opened only after a successful write, because it is given the path of the
    // file.
    if (!WriteFileAtomically(path, IsomerGammaFileText(rays), &error)) {
        MessageBox("Error!", "The isomeric gamma rays could not be written to\n" + path + "\n" + error, MB_ICONSTOP);
        return nullptr;
    }
    auto* list = new TListWin(parent, path.c_str(), 1, folder);
    list->Create();
    return list;
}

} // namespace zefo
