#pragma once
// " Calculation of flux distribution parameters": the Gaussian sigma of a beam spot that holds a given
// percentage of the beam within a given interaction area. Modal. "Apply" stores the sigma and the percent
// through the caller's pointers and closes with OK; Quit stores nothing. The area typed is kept in the
// caller's variable (it lives for the program run). An area below 1e-20 cm2 or a percent outside
// 5 .. 99.9 shows sigma 0.
#include "platform/ui/Dialog.h"

namespace zefo {

class TFluxSigmaDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 10603;
    static constexpr int kArea = 9506, kPercent = 9507, kSigma = 9574;

    // sigma, percent: the caller's results (not owned); percent also gives the starting percentage.
    // interactionArea: cm2, read at set-up and updated as the user types.
    TFluxSigmaDlg(QWidget* parent, double* sigma, double* percent, double& interactionArea,
                  int resource = kResource);

    double sigma() const { return m_sigma; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void Recalculate();

    double* m_sigmaOut;
    double* m_percentOut;
    double& m_area;
    double m_sigma = 1.0;
    double m_percent;
    bool m_ready = false;
};

} // namespace zefo
