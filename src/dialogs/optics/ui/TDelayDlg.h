#pragma once
// The delay block's dialog: three factors of the block, each on or off and split by mass number into
// light, medium and heavy regions: the delay time (s), a fixed efficiency (%) and an efficiency read from
// a file as a function of the rate. The use switches, the mass limits and the rate files reach the block
// at once; the times and efficiencies on OK. Cancel gives the block the three factors it had when the
// dialog was made.
#include "beamline/EfficiensyStruct.h"
#include "dialogs/optics/ui/TDOB.h"

#include <array>
#include <string>

namespace zefo {

class BLOCK_Delay;
class Session;
class TGraph;

class TDelayDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18516;
    // Per factor f (0 time, 1 efficiency, 2 rate) the ids start at 3100 + 100 f: + 0 the use switch,
    // + 1 and + 2 the two mass limits, + 5 and + 6 their echoes, + 10 .. + 12 the regions' values (time,
    // efficiency) or File buttons (rate), + 20 .. + 22 the rate's Plot buttons.
    static constexpr int kTime = 3100, kEfficiency = 3200, kRate = 3300;
    static constexpr int kUse = 0, kFirstLimit = 1, kFirstEcho = 5, kFirstValue = 10, kFirstPlot = 20;
    static constexpr int kCmClearAllRates = 18875;
    static constexpr const char* kHelpDocument = "8_3/DelayBlock_v8_3_147.pdf";
    static constexpr const char* kPlotTitle = "Efficiency from rate";

    TDelayDlg(QWidget* parent, BLOCK_Delay& block, int resourceId, Session& session, TDOB::DialogOpener open);

    // The last "Efficiency from rate" window opened (it deletes itself when closed).
    TGraph* plotWindow() const;

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    virtual void Help();

    void TimeUseChanged() { useChanged(0); }
    void EfficiencyUseChanged() { useChanged(1); }
    void RateUseChanged();
    void LimitsChanged(int factor);
    void OpenRateFile(int region);
    void PlotRateFile(int region);
    void GeneralSettings();

private:
    EfficiensyStruct& factor(int f);
    void useChanged(int f);

    BLOCK_Delay& m_block;   // not owned
    Session& m_session;
    TDOB::DialogOpener m_open;
    std::array<EfficiensyStruct, 3> m_copies;   // time, efficiency, rate, for Cancel
    bool m_ready = false;
    TGraph* m_plot = nullptr;   // not owned
};

} // namespace zefo
