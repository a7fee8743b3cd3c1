#pragma once
// The excitation energy that abrasion leaves in a prefragment: the choice among four models (A geometrical
// abrasion, B hole-energy convolution, C parametrised Gaussian, D exponential), their parameters, and for
// the nucleus in the cells each model's mean and width, the excitation the calculation uses and a window of
// the models against the prefragment mass.
//
// The user fireball's settings (surface energy, distortion and friction coefficients, corrections,
// thermalization) are written as typed and put back by Cancel. The model index, the hole depth of B, the
// coefficients of C and the temperature of D are working values that only an accepted OK writes: when the
// nucleus in the cells is refused, nothing is written and the dialog stays open.
#include "dialogs/mechanism/ExcitationModels.h"
#include "selection/ui/TCNSDlg.h"

#include <functional>
#include <string>

namespace zefo {

struct Options;

class TApfExDlg : public TCNSDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 11600;
    static constexpr int kOptionGroup = 5;   // [Excitation]
    // Control ids.
    static constexpr int kFirstModel = 41605, kReaction = 534, kCodeExcitation = 11608, kFactorLine = 6734,
                         kGeometric = 11430, kThermalization = 11632, kTimeLabel = 6735, kTimeCoefficient = 6737,
                         kTimeUnit = 6736, kMeanA = 11609, kSigmaA = 11631, kGamma = 11610, kSigmaCoefA = 11630,
                         kC1 = 11611, kC2 = 11612, kFactor = 11615, kFriction1 = 11613, kFriction2 = 11614,
                         kFriction = 11618, kCp = 11616, kCt = 11617, kFrictionEnergy = 11619, kHoleDepth = 11622,
                         kMeanCoefB = 13233, kSigmaCoefB = 13234, kMeanB = 11620, kSigmaB = 11621, kCB2 = 6727,
                         kCB1 = 6726, kCB0 = 6725, kSB2 = 6732, kSB1 = 6731, kSB0 = 6730, kMeanC = 6710,
                         kSigmaC = 6711, kMeanTemperature = 41104, kMeanCoefD = 41108, kSigmaCoefD = 41107,
                         kMeanD = 41113, kSigmaD = 41114, kMakeDefault = 10519, kPlot = 11603, kHelp = 9;

    struct Services {
        Fireball* userFireball = nullptr;              // the fireball of the user's settings (not owned)
        std::function<ReactionPartners()> partners;    // the reaction in force
        std::string reactionText;                      // "projectile + target"
        // The six-plot window of the models for the nucleus with the working values.
        std::function<void(QWidget* parent, const Celement& nucleus, const ExcitationWorkingValues& working)> plot;
    };

    // options: the records the dialog edits (not owned). setup: whose selected fragment the nucleus cells
    // read and write (not owned). nucleus: read now, written by an accepted OK (not owned).
    TApfExDlg(QWidget* parent, Options& options, LineSetup& setup, Celement& nucleus, int mode,
              int* resultCode, Services services);
    ~TApfExDlg() override;

    const ExcitationWorkingValues& working() const { return m_working; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    // A valid nucleus in the cells: all four displays.
    void BeforeReadCells() override;

private:
    void buildControls();
    void readLiveCells();      // the fireball settings, written as typed
    void readWorkingCells();   // the OK-only values
    void CmModel();
    void EnableModelCells();
    void showDisplays();
    void setReadOnly(int id, bool readOnly);

    Options& m_options;   // not owned
    Services m_services;
    bool m_ready = false;
    FireballParameters m_kept;          // what Cancel restores
    ExcitationWorkingValues m_working;
    ExcitationDisplays m_shown;
};

} // namespace zefo
