#pragma once
// The settings of the batch rate and transmission run ("Rate & transmission calculation :  batch mode"):
// the two corners of the rectangle of nuclei, what is done per nucleus and the result file. It works on a
// copy of the request; "Calculate" (OK) copies it back and sets the start flag, Cancel leaves the request
// and the file name as they were. Modeless: the caller waits until it is gone.
#include "options/s_batch_options.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <string>

namespace zefo {

class TBatchFileDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11053;
    static constexpr int kTargetOptionsDialog = 1085;   // TOptTargetDlg

    // Control ids.
    static constexpr int kCorner1 = 8791, kCorner2 = 8792;
    static constexpr int kZmin = 8793, kNmin = 8794, kZmax = 8795, kNmax = 8796;
    static constexpr int kOptimizeTarget = 8990, kChargeStates = 8991, kWedgeAngle = 8992, kTune = 8993,
                         kCalculate = 8994;
    static constexpr int kTargetOptions = 8782, kFileName = 8774, kBrowse = 8775;

    struct Context {
        s_batch_options* request = nullptr;   // the caller's request (not owned)
        std::string* resultFile = nullptr;    // relative to the results folder unless absolute
        std::string resultsFolder;
        // The corner's nucleus chosen by the user (Z and N in, the choice out); false when nothing changed.
        std::function<bool(int& Z, int& N)> chooseCorner;
        std::function<void()> targetOptions;
        std::function<std::string(const std::string& folder, const std::string& name)> chooseFile;   // full path
    };

    TBatchFileDlg(QWidget* parent, Context context);
    ~TBatchFileDlg() override;

    const s_batch_options& copy() const { return m_copy; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void showValues();
    void chooseCorner(int which);
    void browse();

    Context m_c;
    s_batch_options m_copy;
};

} // namespace zefo
