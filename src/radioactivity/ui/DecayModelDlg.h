#pragma once
// A decay calculator that shows every model of one decay side by side, a radio button and a half-life cell
// each, and lets the user choose the model the whole program uses (an integer of the options): the alpha
// decay and the spontaneous-fission calculators.
#include "radioactivity/ui/DecayCalculatorDlg.h"

#include <vector>

class QGridLayout;

namespace zefo {

class DecayModelDlg : public DecayCalculatorDlg {
    Q_OBJECT
public:
    static constexpr int kModelGroup = 17360;

protected:
    // model: the option the radio buttons set (not owned); kept for Quit. radioFirst: the id of model 0's
    // radio button, cellFirst that of its half-life cell.
    DecayModelDlg(QWidget* parent, Session& session, Celement& nucleus, const char* caption, int resourceId,
                  Services services, int& model, int radioFirst, int cellFirst);

    // The radio buttons with their half-life cells, one row a model, in a group box the dialog places.
    QGridLayout* addModelRows(const std::vector<const char*>& labels, const char* title);

    void SetupControls() override;
    int model() const { return m_model; }

private:
    void ModelChosen();

    int& m_model;   // not owned
    int m_radioFirst, m_cellFirst;
    int m_models = 0;
};

} // namespace zefo
