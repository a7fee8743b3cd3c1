#pragma once
// The efficiency-versus-rate file of one region of a delay block: open (read at once), view, clear. The
// dialog works on a copy of the region; OK hands the copy back, Cancel leaves the caller's region as it
// was. Names of files inside the calibrations folder are kept relative to it.
#include "beamline/EfficiensyRegion.h"
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class TDelayFileDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 17496;
    static constexpr int kFileName = 17483, kRows = 17486, kXScale = 17498, kYScale = 17499;
    static constexpr int kOpen = 17481, kView = 17482, kClear = 17495;
    static constexpr const char* kFilter = "Efficiency files (*.eff)|*.eff";

    // region: the caller's (not owned), written on OK only.
    TDelayFileDlg(QWidget* parent, EfficiensyRegion& region, int resourceId, std::string calibrationsFolder);

    const EfficiensyRegion& WorkingRegion() const { return m_work; }

protected:
    void SetupWindow() override;
    void CmOk() override;

    void ShowFile();
    void OpenFile();
    void ViewFile();
    void ClearFile();

private:
    EfficiensyRegion& m_region;   // not owned
    EfficiensyRegion m_work;
    std::string m_folder;         // the calibrations folder
    std::string m_path;           // the file shown, absolute
    std::string m_shownName;      // without folder
    bool m_hasFile = false;
};

} // namespace zefo
