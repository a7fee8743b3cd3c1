#pragma once
// "Cluster Radioactivity": the half-life of a parent nucleus (the nucleus cells) against the emission of a
// chosen cluster at L = 0, from the Q value of the split (plus a typed excitation energy) and the
// barrier-penetration width of the [ClusterEmission] code and radius. The code and radius change in the
// settings at once; the cluster goes to the settings (Z_cluster, A_cluster) on OK. Modeless from the main
// menu on the current fragment.
#include "nucdata/Celement.h"
#include "radioactivity/ClusterDecayCells.h"
#include "radioactivity/ui/DecayCalculatorDlg.h"

#include <functional>

namespace zefo {

class TClusterRADlg : public DecayCalculatorDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1062;
    static constexpr int kChooseButton = 7952, kExcitationCell = 7962;
    // Lets the user choose another cluster; true when cluster holds a new choice. The default runs the
    // choose-nucleus dialog (1020, "Cluster") and leaves the current fragment as it was.
    using ClusterChooser = std::function<bool(QWidget* parent, Celement& cluster)>;

    // parent nucleus: read now, never written (not owned).
    TClusterRADlg(QWidget* parent, Session& session, Celement& nucleus, Services services = {},
                  ClusterChooser chooser = {});
    ~TClusterRADlg() override;

    const ClusterDecayCells& Cells() const { return m_cells; }
    const Celement& Cluster() const { return m_cluster; }
    double ExcitationEnergy_MeV() const { return m_excitation.last; }

protected:
    void SetupControls() override;
    void Recalculate() override;
    DecayCells& decayCells() override { return m_cells; }
    void StoreSettings() override;

private:
    void buildControls();
    void Choose();
    void ExcitationChanged();
    void ExcitationLeft();

    ClusterDecayCells m_cells;
    Celement m_cluster;
    ClusterChooser m_chooser;
    NumberCell m_excitation{kExcitationCell, "The excitation energy", "MeV", -100.0, 100.0, 0.0};
};

} // namespace zefo
