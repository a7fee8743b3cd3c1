#include "radioactivity/ui/TAlphaDecayDlg.h"

#include "radioactivity/ui/decay_dialog_controls.h"
#include "session/Session.h"

#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zefo {

TAlphaDecayDlg::TAlphaDecayDlg(QWidget* parent, Session& session, Celement& nucleus, Services services)
    : DecayModelDlg(parent, session, nucleus, "Alpha decay", kResource, std::move(services),
                    session.options.option.AlphaDecay_Model, alphacell::kRadioFirst, alphacell::kModelFirst)
{
    buildControls();
}

TAlphaDecayDlg::~TAlphaDecayDlg() = default;

void TAlphaDecayDlg::buildControls()
{
    using namespace alphacell;
    QGridLayout* top = MassesHeader(this, 4, true);
    top->addWidget(TextLabel(this, "Q_alpha"), 2, 0);
    top->addWidget(ResultCell(this, kQ), 2, 1);
    top->addWidget(TextLabel(this, "Q_alpha - CB"), 2, 2);
    top->addWidget(ResultCell(this, kQminusCB), 2, 3);
    extensionLayout()->addLayout(top);

    std::vector<const char*> labels;
    for (int m = 0; m < AlphaDecayCells::kModels; ++m)
        labels.push_back(AlphaDecayCells::ModelLabel(m));
    QGridLayout* models = addModelRows(labels, "Model (T1/2, sec)");
    const int row = AlphaDecayCells::kModels;
    models->addWidget(TextLabel(this, "Experimental half-life value, sec"), row, 0);
    models->addWidget(ResultCell(this, kMeasured, 80), row, 1);

    auto* result = new QHBoxLayout;
    result->addLayout(StatePictures(this, decaycell::kBoundPicture, decaycell::kUnboundPicture));
    result->addStretch(1);
    result->addWidget(TextLabel(this, "Model ="));
    result->addWidget(ResultCell(this, kModel, 32));
    result->addWidget(TextLabel(this, "Final result in the code\nfor alpha decay (T1/2,sec)"));
    result->addWidget(ResultCell(this, kFinal, 80));
    extensionLayout()->addLayout(result);
    addBottomRow(true, false);
}

void TAlphaDecayDlg::Recalculate()
{
    if (!ready())
        return;
    m_cells.Recalculate(options(), session().nuclear, nucleus());
    ShowDecayCells(*this, m_cells);
}

} // namespace zefo
