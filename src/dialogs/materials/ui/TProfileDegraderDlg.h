#pragma once
// What the curved-profile and custom-shape dialogs share beyond the wedge-angle base: the current profile
// (what OK gives the wedge) and the working profile (what Calculate fills and Plot shows), the two ways of
// keeping the profile (inside the document, or in an attached profile file), and the profile-file
// commands: load, save, see, erase, browse and comments. The file names come from the main window's file
// dialogs (commands in the path record); relative names live in the degrader folder.
//
// A profile file named by a document is rewritten (Comments) only inside the degrader folder, or after
// the user agreed to overwrite it when it was not chosen in a save dialog during this run.
#include "dialogs/materials/custom_shape_calc.h"
#include "dialogs/materials/degrader_profile.h"
#include "dialogs/materials/ui/TCurvedBaseDlg.h"

#include <functional>
#include <memory>
#include <string>

namespace zefo {

class CurvedProfileBase;
struct s_paths;

// What the profile dialogs reach beyond the base's links.
struct ProfileDegraderLinks {
    ProfileClock clock = SystemProfileClock();
    // Edits the profile's comment text; false when the user cancelled. Null: comments are not editable.
    std::function<bool(std::string& comment)> editComment;
    // The transport of the custom-shape calculation (the program's line unless a test gives another).
    std::function<std::unique_ptr<CustomShapeTransport>()> shapeTransport;
};

class TProfileDegraderDlg : public TCurvedBaseDlg {
    Q_OBJECT
public:
    static constexpr int kMode = 16388, kX0 = 16326, kL = 16325, kHeight = 16324, kE0 = 16323;
    static constexpr int kCurrentAngle = 16387, kMethodGroup = 16291, kAttached = 16292, kInside = 16293;
    static constexpr int kWhere = 16392, kCalculate = 16335, kPlotProfile = 16334, kMakeCurrent = 16295;
    static constexpr int kLoad = 16391, kSave = 16390, kSee = 16389, kErase = 16294;
    static constexpr int kBrowse = 16296, kComments = 16297, kRun = 16336;
    static constexpr int kCommentLength = 300;

    ~TProfileDegraderDlg() override;

    CurvedProfileBase& currentProfile() { return *Current; }
    CurvedProfileBase& workingProfile() { return *Working; }
    // The last plot window this dialog opened; null before the first.
    QWidget* lastPlot() const { return m_lastPlot; }

protected:
    TProfileDegraderDlg(QWidget* parent, BLOCK_Wedge_Dlg& geometry, int resource, ShapedDegraderLinks links,
                        ProfileDegraderLinks profileLinks, ProfileKind kind);

    // The dialog's rows: the mode list, X0, L, the method, the buttons; a derived dialog adds its own.
    void BuildProfileRows(const char* modeLabel);
    void SetupProfile(const char* const* modeNames);

    virtual void CmCalculate() = 0;
    virtual void CmPlot() = 0;
    virtual void CmMakeCurrent() = 0;
    virtual void ModeChanged();
    virtual void TakeProfileParameters();

    void CmOk() override;
    // The refresh both dialogs share: profile buttons, method buttons, Run, the current angle and where
    // the profile lives.
    void RefreshProfileControls(bool calculateEnabled, bool plotEnabled, bool makeCurrentEnabled);
    void CmLoadProfile();
    void CmEraseProfile();
    void CmBrowse();
    // The working profile, its header texts set, becomes the current one (written to a file chosen now in
    // the attached method); false when no file was chosen.
    bool MakeWorkingCurrent(const std::array<std::string, 7>& texts);
    void OfferCurrentProfile();
    void ShowPlot(const DegraderPlotSpec& spec);
    DegraderPlotFacts PlotFacts(const std::string& modeName, double angle_mrad) const;
    ProfileHeaderFacts HeaderFacts(const std::string& modeName, double angle_mrad) const;
    double WedgeThickness_um() const;
    std::string ModeName(int mode) const;
    std::string& AttachedName();
    const ProfileDegraderLinks& profileLinks() const { return m_profileLinks; }

    ProfileKind Kind;
    std::unique_ptr<CurvedProfileBase> Current;
    std::unique_ptr<CurvedProfileBase> Working;
    bool MethodInside = true;
    int Mode = 0;
    int ModeCount = 3;
    double X0 = 150.0, L = 300.0, E0 = 0.0, H = 50.0;
    double CurrentAngle = -777.0;
    bool ParametersTaken = false;

private:
    void takeLength(int id, double& value);
    void CmSaveProfile();
    void CmSeeProfile();
    void MethodChanged();
    void CmComments();
    void modeSelected();
    bool askForFile(bool save);
    // Reads the file just chosen into the current profile and offers it; a broken file erases it.
    void takeChosenFile();
    bool writeProfile(const CurvedProfileBase& profile, const std::string& path);
    void rememberChosen(const std::string& path);
    std::string degraderFolder() const;

    ProfileDegraderLinks m_profileLinks;
    std::vector<std::string> m_modeNames;
    QWidget* m_lastPlot = nullptr;
};

} // namespace zefo
