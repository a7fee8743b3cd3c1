#pragma once
// "Statistics of Fragment Production in Material (Wedge)": for a chosen secondary-target block, the totals
// of the fragments arriving at it and of the nuclei produced in it; for one fragment, its links as parent
// or as daughter, the link tables as text files and, for a produced nucleus, its energy-position matrix.
// Modeless; it reads the program's lists each time it computes.
#include "nucdata/Creglage.h"
#include "platform/ui/Dialog.h"
#include "utilities/sec_target_statistics.h"

#include <functional>
#include <string>

namespace zefo {

class BeamLine;
struct CalculationState;
struct WindowFlags;
class TGraph;
struct NuclearData;
struct Options;
struct SecondaryTargetLists;

class TSecTarStatDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 8752;

    // Control ids.
    static constexpr int kTarget = 11472;
    static constexpr int kParents = 11451, kParentRate = 11453, kLinkedParentRate = 11454, kDaughters = 11452,
                         kDaughterRate = 11455, kLinks = 11460;
    static constexpr int kAsParent = 11461, kAsDaughter = 11462;
    static constexpr int kChooseFragment = 11466, kFragmentName = 11468, kLinkLabel = 11470, kFragmentLinks = 11471;
    static constexpr int kShowLinks = 11465, kMatrix = 11469, kAllLinks = 11467;

    struct Context {
        BeamLine* line = nullptr;
        // The lists of the program at the time of asking (null when nothing was calculated yet).
        std::function<SecondaryTargetLists*()> lists;
        // The options (secondary-target method and bin count, ion-mass option) and the nuclear data the
        // produced nuclei are summarised with; the tables and the matrix need both.
        const Options* options = nullptr;
        const NuclearData* nuclear = nullptr;
        int chargeColumns = 0;        // charge-state columns of the tables; 0 when charge states are off
        int mechanism = 0;            // the current production mechanism
        std::string resultsFolder;
        std::function<bool()> escape;                      // the user's ESC during the statistics
        std::function<bool(Creglage& fragment)> chooseFragment;   // true on OK
        std::function<void(const std::string& file)> showFile;    // a text window on the written table
        // The matrix plot; label: the first plot label.
        std::function<void(const SecTargetMatrixPoints& points, const std::string& label)> plotMatrix;
        bool showProgress = true;     // the progress window of the statistics and the all-link table
    };

    TSecTarStatDlg(QWidget* parent, Context context, const Creglage& fragment);
    ~TSecTarStatDlg() override;

    int direction() const { return m_direction; }
    int targetIndex() const { return m_target; }

protected:
    void SetupWindow() override;

private:
    void buildControls();
    void computeStatistics();
    void showFragmentLinks();
    void targetChanged();
    void directionChanged();
    void chooseFragment();
    void showLinks();
    void allLinks();
    void matrix();
    SecondaryTargetLists* lists() const;
    bool writeTable(const std::string& name, const std::string& text);

    Context m_c;
    Creglage m_fragment;
    int m_direction = kSecTargetAsParent;
    int m_target = 0;
    int m_fragmentLinks = 0;
    int m_linkCount = 0;
    bool m_ready = false;
};

// The energy-position matrix of a produced nucleus as a chart window of sized cells with zero bands; labels
// 1 and 2 are the settings lines.
TGraph* PlotSecTargetMatrix(QWidget* parent, Options& options, CalculationState& state, WindowFlags& windows,
                            const SecTargetMatrixPoints& points, const std::string& label,
                            const std::string& settings0, const std::string& settings1);

} // namespace zefo
