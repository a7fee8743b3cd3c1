#pragma once
// "Acceptances & Slits" of one block: its aperture (limits valid throughout the block), its slits (a movable
// cut behind the block, in front of it for a matter block) and, for optical blocks, its angular acceptance,
// with the line's dispersion at the block, the momentum acceptances these imply and the solid angle of the
// angular acceptance. The slits move with sliders, read every 300 ms (timer 6095, one change per tick), or
// are typed in the limit editor. The slit records change live and are put back by Cancel; shapes, use and
// show flags and angular acceptances reach the block on OK. Strippers, wedges and rotations have nothing to
// set here: the dialog closes at once with Cancel.
#include "dialogs/beamline/SlitDialogModel.h"
#include "platform/ui/Dialog.h"

#include <functional>

class QSlider;

namespace zefo {

class BLOCK;

class TAccDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 6096;
    static constexpr int kPollTimer = 6095, kPollPeriod_ms = 300;
    static constexpr int kLimitDialog = 6097, kAngleDialog = 6098;

    // Control ids.
    static constexpr int kTitle = 6072;
    static constexpr int kLeftLimit = 6030, kRightLimit = 6031, kBottomLimit = 6032, kTopLimit = 6033;
    static constexpr int kLeftSlit = 6020, kRightSlit = 6021, kBottomSlit = 6022, kTopSlit = 6023;
    static constexpr int kXLowerSlider = 6025, kXUpperSlider = 6026, kYLowerSlider = 6027, kYUpperSlider = 6028;
    static constexpr int kSlitShapeGroup = 6001, kSlitRectangle = 6002, kSlitEllipse = 6003;
    static constexpr int kXConjointGroup = 6010, kXConjoint = 6011, kXSeparate = 6012;
    static constexpr int kYConjointGroup = 6015, kYConjoint = 6016, kYSeparate = 6017;
    static constexpr int kXSlitsUsed = 6014, kYSlitsUsed = 6019, kXShown = 6013, kYShown = 6018;
    static constexpr int kApertureShapeGroup = 6169, kApertureRectangle = 6170, kApertureEllipse = 6171;
    static constexpr int kApertureUsedGroup = 6180, kXApertureUsed = 6172, kYApertureUsed = 6173;
    static constexpr int kApertureFrame = 6181, kApertureHelp = 6182, kHelp = 9;
    static constexpr int kXDispersion = 6035, kXMomentum = 6036, kYDispersion = 6038, kYMomentum = 6039;
    static constexpr int kHorizontalAngle = 6041, kVerticalAngle = 6042, kSolidAngle = 6043, kAngleUnits = 6040;
    static constexpr int kAngularShapeGroup = 6175, kAngularRectangle = 6176, kAngularEllipse = 6177;
    static constexpr int kHorizontalAngleUsed = 6050, kVerticalAngleUsed = 6060;
    static constexpr int kADispersion = 6051, kAMomentum = 6052, kBDispersion = 6061, kBMomentum = 6062;
    static constexpr int kAngularFrame = 6080;
    // What a matter block does not show: the angular-acceptance and aperture frames.
    static constexpr int kMatterHidden[34] = {
        6080, 6040, 6081, 6082, 6041, 6042, 6083, 6084, 6085, 6043, 6086, 6087, 6050, 6088, 6089, 6051, 6052,
        6090, 6060, 6091, 6061, 6092, 6062, 6175, 6176, 6177, 6169, 6170, 6171, 6172, 6173, 6181, 6180, 6182};

    // block: not owned; its name becomes the caption.
    TAccDlg(QWidget* parent, BLOCK& block, int resource = kResource);
    ~TAccDlg() override;

    const SlitDialogModel& model() const { return m_model; }
    // Timer 6095: one slider change applied per tick.
    void EvTimer(int id) override;

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void refresh(int plane);
    void conjointChanged(int plane);
    void slitUseChanged(int plane);
    void angularUseChanged(int plane);
    void angularShapeChanged();
    void angleChanged(int plane);
    void updateSolidAngle();
    void editEdge(int plane, bool upper);
    void editLimit(int plane, bool upper);
    // The limit editor on value with its bounds; on OK apply gets the typed value and the plane is shown
    // again.
    void typeValue(int plane, double value, double lower, double upper, const char* name,
                   const std::function<void(double)>& apply);
    void editAngleUnits();
    QSlider* slider(int id) const;

    SlitDialogModel m_model;
    bool m_ready = false;   // the handlers and the timer do nothing while clear
};

} // namespace zefo
