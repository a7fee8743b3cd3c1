#pragma once
// "Isotopes" extended: the decay analysis of a nucleus. For the nucleus shown it lists the separation
// energies and Q values, the experimental and model half-lives, each decay channel as closed, open or
// forbidden, whether the status grid's class conflicts with the analysis, and the status the analysis
// predicts; it steps to the previous or next nucleus in conflict, opens the decay calculators and looks
// the nucleus up in outside nuclear-data services. The status combo, "Change" and the display switches are
// those of the isotope status editor.
#include "radioactivity/decay_analysis.h"
#include "radioactivity/ui/TIsotopDlg.h"

namespace zefo {

class TIsotopExDlg : public TIsotopDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1064;
    static constexpr int kExperimental = 18120, kBetaHalfLife = 18121, kAlphaHalfLife = 18122,
                         kProtonHalfLife = 18123, kFissionHalfLife = 18124;
    // Energy cells: Qbeta-, Qbeta+, S1p, S2p, Qalpha, S1n, S2n.
    static constexpr int kEnergyCells[7] = {16686, 16687, 16692, 16689, 16690, 16691, 16688};
    // Picture rows (beta-, beta+, S1p, S2p, S1n, S2n, alpha, fission): closed, open, forbidden.
    static constexpr int kPictures[kPictureRowCount][3] = {
        {9140, 9141, 9142}, {9144, 9145, 9146}, {9148, 9149, 9150}, {9152, 9153, 9154},
        {9158, 9159, 9160}, {9162, 9163, 9164}, {9165, 9166, 9167}, {9170, 9171, 9172}};
    static constexpr int kConflictPicture = 9129, kPredicted = 9181, kThresholdStable = 9130,
                         kBranchRatio = 9131, kPrev = 9127, kNext = 9126, kAlphaDialog = 9120,
                         kProtonDialog = 9121, kFissionDialog = 9119, kNudat = 9123, kNudatChain = 9124,
                         kJaea = 9122, kToi = 9125, kAbout = 9195, kHelp = 9;

    TIsotopExDlg(QWidget* parent, Session& session, Celement& nucleus, int resourceId = kResource);

    const DecayAnalysisResult& analysis() const { return m_analysis; }

    // The conflict search: the nucleus becomes the previous or next one in conflict (or the end of the
    // chart), is shown and becomes the current fragment.
    void PrevConflict();
    void NextConflict();

protected:
    void SetupWindow() override;
    void CheckEntry(int force) override;

private:
    void buildAnalysisControls();
    void showAnalysis();
    void StableChanged();
    void BranchChanged();
    void moveTo(const ConflictStep& step);
    void openCalculator(int which);

    DecayAnalysisResult m_analysis;
};

} // namespace zefo
