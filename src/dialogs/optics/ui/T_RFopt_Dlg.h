#pragma once
// The parameters of the RF separator's intensity-and-purity optimisation ("RF separator: intensity &
// purity optimization"): the range and count of the first parameter (the phase shift, or the slit centre
// when the phase is searched) and of the slit width, the rectangle of nuclei around the fragment, the
// weights of the combination, the primary-beam switch and the log file. "Make Analysis" (OK) checks the
// ranges and writes the settings record; the scan itself is the main window's.
#include "platform/ui/Dialog.h"

#include <functional>
#include <string>

namespace zefo {

class BLOCK_Kicker;
struct s_datatw_options;

class T_RFopt_Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 9200;
    // Control ids.
    static constexpr int kReaction = 9220, kModeText = 9230, kFirstName = 9281, kFileName = 9217,
                         kErrorMessage = 9219;
    static constexpr int kFirstMin = 9203, kFirstMax = 9204, kFirstPoints = 9205;
    static constexpr int kWidthMin = 9206, kWidthMax = 9207, kWidthPoints = 9208;
    static constexpr int kWI = 9231, kWP = 9232, kWIP = 9233, kProtons = 9215, kNeutrons = 9216;
    static constexpr int kMakeDefault = 10519, kPrimaryBeam = 9221, kBrowse = 9218, kDefaultRanges = 9209;

    // What the dialog works on besides the block; nothing is owned.
    struct Context {
        s_datatw_options* settings = nullptr;
        std::string* logPath = nullptr;      // the path record's log: a name in the working folder or a full path
        std::string workingFolder;           // the file dialog's folder
        std::string reaction;                // "48Ca(140.0 MeV/u) + Be -> 42Si"
        int* lastAnalysisMode = nullptr;     // the tuning mode of the last analysis of the run, -1 before
        std::function<void()> markDefault;   // "Make default": the settings group changed
        std::function<std::string(const std::string& folder, const std::string& name)> chooseFile;   // full path
    };

    T_RFopt_Dlg(QWidget* parent, BLOCK_Kicker& block, double maxDeflection_mm, int resourceId, Context context);
    ~T_RFopt_Dlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;   // "Make Analysis"

private:
    void buildControls();
    void ResetRanges();
    void ShowRanges();
    void ShowLogFileName();
    void CmBrowse();

    BLOCK_Kicker& m_block;   // not owned
    double m_maxDeflection;
    Context m_c;
    s_datatw_options& m_s;
    int m_ownLastMode = -1;   // without a context's record
    bool m_ready = false;
};

} // namespace zefo
