/*
 * Lays out the spontaneous-fission window and refreshes it. The layout gives each result cell a
 * control id; Recalculate lets the cell object compute its values from the options, the nuclear
 * data and the nucleus, then copies them to the widgets by those ids. The formula rows, the bottom
 * row and the ready state come from the base class.
 */
#include "radioactivity/ui/TSpontaneousDlg.h"

#include "radioactivity/ui/decay_dialog_controls.h"
#include "session/Session.h"

#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zefo {

// The base takes the stored model and the first ids of the radio buttons and formula cells. The
// controls are built in the body because they go into the base's layout, which must exist first.
TSpontaneousDlg::TSpontaneousDlg(QWidget* parent, Session& session, Celement& nucleus, Services services)
    : DecayModelDlg(parent, session, nucleus, "Spontaneous Fission", kResource, std::move(services),
                    session.options.option.SpontaneousFission_Model, fissioncell::kRadioFirst,
                    fissioncell::kFormulaFirst)
{
    buildControls();
}

TSpontaneousDlg::~TSpontaneousDlg() = default;

void TSpontaneousDlg::buildControls()
{
    using namespace fissioncell;
    // Six columns hold three pairs of label and value. The header takes rows 0 and 1, the second
    // for the description, so the cells below start at row 2.
    QGridLayout* top = MassesHeader(this, 6, true);
    top->addWidget(TextLabel(this, "Z^2/A="), 2, 0);
    top->addWidget(ResultCell(this, kZ2overA, 48), 2, 1);
    top->addWidget(TextLabel(this, "Q_symmetr ="), 2, 2);
    top->addWidget(ResultCell(this, kQsymmetric), 2, 3);
    top->addWidget(TextLabel(this, "Fission barrier ="), 2, 4);
    top->addWidget(ResultCell(this, kBarrier), 2, 5);
    extensionLayout()->addLayout(top);

    // The position in this list is the formula number f.
    std::vector<const char*> labels;
    for (int f = 0; f < SpontaneousFissionCells::kFormulas; ++f)
        labels.push_back(SpontaneousFissionCells::FormulaLabel(f));
    QGridLayout* formulas = addModelRows(labels, "Formula (T1/2, sec)");
    const int row = SpontaneousFissionCells::kFormulas;
    formulas->addWidget(TextLabel(this, SpontaneousFissionCells::kSourceNote), row, 0, 1, 2);

    auto* measured = new QHBoxLayout;
    measured->addWidget(ResultCell(this, kMeasured_s, 72));
    measured->addWidget(TextLabel(this, "sec  <--  experimental half-life value  -->   lg ( T1/2  / yr) "));
    measured->addWidget(ResultCell(this, kMeasured_lgy, 56));
    extensionLayout()->addLayout(measured);

    auto* result = new QHBoxLayout;
    result->addLayout(StatePictures(this, decaycell::kBoundPicture, decaycell::kUnboundPicture));
    result->addStretch(1);
    result->addWidget(TextLabel(this, "Model ="));
    result->addWidget(ResultCell(this, kFormula, 48));
    result->addWidget(TextLabel(this, "T1/2, sec"));
    result->addWidget(ResultCell(this, kFinal_s, 72));
    result->addWidget(TextLabel(this, "lg(T1/2/ yr)"));
    result->addWidget(ResultCell(this, kFinal_lgy, 56));
    extensionLayout()->addLayout(result);
    addBottomRow(true, false);
}

void TSpontaneousDlg::Recalculate()
{
    // Until the base reports ready, the call does nothing.
    if (!ready())
        return;
    // The values must be computed before they are shown, as the next call only copies what m_cells
    // holds.
    m_cells.Recalculate(options(), session().nuclear, nucleus());
    ShowDecayCells(*this, m_cells);
}

} // namespace zefo
