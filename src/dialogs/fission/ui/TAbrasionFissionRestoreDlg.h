#pragma once
// "Abrasion-Fission: restore previous settings": the settings the region record keeps as its previous
// ones, read-only: the beam and target they were made for, the primary region, the regions used in
// transmission calculations and each region's fissile nucleus, excitation energy and cross section with
// the sum over the regions in use. "Accept" ends with 1, "Quit" with 2; the dialog changes nothing.
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class AF_FissileRegion;

class TAbrasionFissionRestoreDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 3303;
    static constexpr int kAccept = 1, kQuit = 2;

    // region: read only (not owned).
    TAbrasionFissionRestoreDlg(QWidget* parent, const AF_FissileRegion& region, int resourceId = kResource);

    // "%s (%.1f MeV/u)  +  " with the previous projectile and energy, then the previous target element.
    static std::string PreviousReactionText(const AF_FissileRegion& region);

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();

    const AF_FissileRegion& m_region;   // not owned
};

} // namespace zefo
