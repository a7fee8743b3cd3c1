#pragma once
// The question before the optimal-target search: the nucleus with its charge states and the search's
// switches: secondary reactions in the target (9664, always on above 200 MeV/u), a charge-state
// combination for the maximum rate (9670; greyed when the caller gives -777), fixed or energy-dependent
// cross sections (9668, 9669; energy dependence only for Coulomb fission). While 9670 is ticked the
// charge states come from that search, so "Set" is greyed. 9671 opens the target-optimisation options.
//
// The caller's switches (1 or 0) are written only when OK accepts the nucleus.
#include "selection/ui/TCN2Dlg.h"

#include <functional>

namespace zefo {

class Session;

class TCNoptimalDlg : public TCN2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1042;   // "Choose nucleus (OPTIMAL TARGET)"
    static constexpr int kSecondaryReactions = 9664;
    static constexpr int kChargeCombination = 9670;
    static constexpr int kFixed = 9668, kEnergyDependent = 9669;
    static constexpr int kTargetOptions = 9671;
    static constexpr int kTargetOptionsDialog = 1085;   // "Target optimization options"
    static constexpr int kCoulombFission = 3;

    using DialogOpener = std::function<int(int resource)>;

    // The three switches: the caller's (read now, written on an accepted OK; not owned).
    TCNoptimalDlg(QWidget* parent, Session& session, Creglage& fragment, const char* caption, int mode,
                  int* resultCode, int& secondaryReactions, int& energyDependent, int& chargeCombination,
                  int resourceId = kResource);
    ~TCNoptimalDlg() override;

    // Who opens the target-optimisation options; without one, 9671 is greyed.
    void SetDialogOpener(DialogOpener opener) { m_opener = std::move(opener); }

protected:
    // The session whose options, data and line the dialog reads (the base needs less).
    Session& session() const { return m_session; }
    void SetupWindow() override;
    void CmOk() override;

private:
    void ChargeCombinationChanged();

    Session& m_session;   // not owned
    int& m_secondaryReactions;   // not owned
    int& m_energyDependent;      // not owned
    int& m_chargeCombination;    // not owned
    bool m_armed = false;
    bool m_setAllowed = false;   // what the base decided for "Set"
    DialogOpener m_opener;
};

} // namespace zefo
