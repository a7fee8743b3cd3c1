#pragma once
// The dialog of a wedge degrader: its material and thickness as for every matter block, and its shape: a
// plane wedge with its angle, a homogeneous plate, a curved profile or a custom shape. It shows what the
// shape does at the slit edges around the wedge (thickness there, whether the fragment still gets through,
// whether the profile covers the slit opening) and the wedge's thickness over the fragment's range, and
// opens the wedge-angle calculation, the curved-profile and the custom-shape dialogs. Its thickness can be
// computed from the optical blocks before and after it. The wedge is edited in place; Cancel gives back
// material, shape kind, angle, profiles and their files.
#include "dialogs/materials/ui/TCurvedBaseDlg.h"
#include "dialogs/materials/ui/TThicknessBlockDlg.h"

#include <memory>
#include <optional>
#include <string>

namespace zefo {

class BLOCK_Wedge;
class BLOCK_Wedge_Dlg;
class DefectBox;
struct s_paths;

// What the wedge dialog reaches beyond its material and block.
struct WedgeDialogLinks {
    ShapedDegraderLinks degrader;   // for the wedge-angle dialog it opens
    s_paths& paths;                 // the current profile and custom-shape file names
};

class TWedgeDlg : public TThicknessBlockDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 11033;
    static constexpr int kProfileGroup = 3640, kShapeRadio0 = 3642, kAngle = 3648;
    static constexpr int kCalculateAngle = 9580, kCurvedProfile = 9583, kCustomShape = 9585;
    static constexpr int kCurvedProfileName = 9582, kCustomShapeName = 9584;
    static constexpr int kProfileMissing = 8224, kWedgeThickness = 13638;
    static constexpr int kLowerEdge = 18724, kUpperEdge = 18725, kLowerThickness = 18727, kUpperThickness = 18726;
    static constexpr int kUnitName = 8223, kEdgeWarning = 18723, kFragmentWarning = 8221, kSlitWarning = 8225;
    static constexpr int kCurvedWedgeDialog = 16399, kCurvedProfileDialog = 16397, kCustomShapeDialog = 16396;
    static constexpr int kAngleLength = 15;

    TWedgeDlg(QWidget* parent, BLOCK_Wedge& wedge, MaterialDialogLinks links, TargetDialogLinks target,
              MatterBlockLinks blockLinks, WedgeDialogLinks wedgeLinks, int resource = kResource);
    ~TWedgeDlg() override;

    BLOCK_Wedge_Dlg& geometry() { return *m_geometry; }

    bool EdgeThicknessValid = true;
    bool FragmentPassesValid = true;
    bool SlitWithinProfileValid = true;

protected:
    void SetupWindow() override;
    void CmOk() override;       // CmOkWedge
    void CmCancel() override;   // CmCancelWedge
    void UnitSelected(int id) override;
    void DimensionChanged() override;
    void ShowThicknesses(int skip) override;
    void UpdateExtraFigures() override { UpdateWedgeFigures(); }

private:
    void ShapeKindClicked();
    void UpdateWedgeFigures();
    void WedgeAngleChanged();
    void ShowSlitEdges();
    void ShowEdgeThicknesses();
    void ShowRangeRatio();
    void ShowWedgeWarnings();
    void CmWedgeThickness();
    void CmCurvedWedge();
    void CmShapeDialog(int resource);
    void afterShapeDialog();
    void showUnitName();
    void writeAngle();

    BLOCK_Wedge& m_wedge;   // not owned; the base's block
    TargetDialogLinks m_target;
    WedgeDialogLinks m_wedgeLinks;
    std::unique_ptr<BLOCK_Wedge_Dlg> m_geometry;
    std::unique_ptr<DefectBox> m_defect;
    bool FiguresReady = false;
    bool AngleWriteGuard = false;
    int ShapeKindChosen = 0;
    int m_keptShapeKind = 0;
    double m_keptAngle_mrad = 0.0;
    std::optional<std::string> m_keptCurvedFile;
    std::optional<std::string> m_keptCustomFile;
};

} // namespace zefo
