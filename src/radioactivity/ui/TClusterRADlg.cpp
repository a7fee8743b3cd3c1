#include "radioactivity/ui/TClusterRADlg.h"

#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "radioactivity/ui/decay_dialog_controls.h"
#include "session/Session.h"

#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

// The choose-nucleus dialog on the cluster; the current fragment, which that dialog sets on OK, is put back.
bool chooseInDialog(QWidget* parent, Session& session, Celement& cluster)
{
    Creglage& current = SelectedFragment(session.lineSetup);
    const Creglage kept = current;
    TCNSDlg chooser(parent, session.lineSetup, cluster, "Cluster", 10, nullptr);
    const bool chosen = chooser.Execute() == IDOK;
    current = kept;
    return chosen;
}

} // namespace

TClusterRADlg::TClusterRADlg(QWidget* parent, Session& session, Celement& nucleus, Services services,
                             ClusterChooser chooser)
    : DecayCalculatorDlg(parent, session, nucleus, "Cluster Radioactivity", kResource, std::move(services))
    , m_chooser(std::move(chooser))
{
    const s_option& option = session.options.option;
    const int Z = option.ClusterEmission_Z_cluster;
    m_cluster.SetZNQ(Z, option.ClusterEmission_A_cluster - Z, Z);
    if (!m_chooser)
        m_chooser = [&session](QWidget* p, Celement& c) { return chooseInDialog(p, session, c); };
    buildControls();
    addCommandTable()
        .on(kChooseButton, this, &TClusterRADlg::Choose)
        .onNotify(kExcitationCell, EN_CHANGE, this, &TClusterRADlg::ExcitationChanged)
        .onNotify(kExcitationCell, EN_KILLFOCUS, this, &TClusterRADlg::ExcitationLeft);
}

TClusterRADlg::~TClusterRADlg() = default;

void TClusterRADlg::buildControls()
{
    using namespace clustercell;
    s_option& option = session().options.option;
    QGridLayout* grid = MassesHeader(this, 4, false);
    grid->addWidget(TextLabel(this, "Cluster (Lighter product)"), 1, 0);
    grid->addWidget(ResultCell(this, kCluster), 1, 1);
    auto* choose = new QPushButton(QStringLiteral("Choose"), this);
    SetControlId(choose, kChooseButton);
    choose->setAutoDefault(false);
    grid->addWidget(choose, 1, 2);
    grid->addWidget(TextLabel(this, "Residue (Heavier product)"), 2, 0);
    grid->addWidget(ResultCell(this, kResidue), 2, 1);
    grid->addWidget(TextLabel(this, "Excitation energy"), 3, 0);
    auto* excitation = new QLineEdit(this);
    SetControlId(excitation, kExcitationCell);
    SetCellFilter(excitation, " 0-9. -");
    excitation->setMaxLength(15);
    excitation->setFixedWidth(64);
    grid->addWidget(excitation, 3, 1);
    grid->addWidget(TextLabel(this, "MeV"), 3, 2);
    grid->addWidget(TextLabel(this, "Q_cluster"), 4, 0);
    grid->addWidget(ResultCell(this, kQ), 4, 1);
    grid->addWidget(TextLabel(this, "Q_cluster - CB"), 5, 0);
    grid->addWidget(ResultCell(this, kQminusCB), 5, 1);
    extensionLayout()->addLayout(grid);
    extensionLayout()->addLayout(
        addBarrierControls(option.ClusterEmission_Code, option.ClusterEmission_Radius, "1 - proton_f"));

    auto* result = new QHBoxLayout;
    result->addLayout(StatePictures(this, decaycell::kBoundPicture, decaycell::kUnboundPicture));
    result->addStretch(1);
    result->addWidget(TextLabel(this, "Log10[ T1/2(sec) ]"));
    result->addWidget(ResultCell(this, kLogHalfLife, 72));
    extensionLayout()->addLayout(result);
    addBottomRow(false, true);
}

void TClusterRADlg::SetupControls()
{
    s_option& option = options().option;
    SetupBarrierControls();
    keepForCancel(option.ClusterEmission_Z_cluster);
    keepForCancel(option.ClusterEmission_A_cluster);
    m_excitation.last = 0.0;
    showNumber(m_excitation, 0.0);
}

void TClusterRADlg::Recalculate()
{
    if (!ready())
        return;
    m_cells.Recalculate(options().option, session().nuclear, nucleus(), m_cluster, m_excitation.last);
    ShowDecayCells(*this, m_cells);
}

void TClusterRADlg::StoreSettings()
{
    options().option.ClusterEmission_Z_cluster = m_cluster.GetZ();
    options().option.ClusterEmission_A_cluster = m_cluster.GetA();
}

void TClusterRADlg::Choose()
{
    Celement chosen = m_cluster;
    if (m_chooser(this, chosen)) {
        m_cluster = chosen;
        Recalculate();
    }
}

void TClusterRADlg::ExcitationChanged()
{
    if (takeNumber(m_excitation))
        Recalculate();
}

void TClusterRADlg::ExcitationLeft()
{
    checkNumberOnLeave(m_excitation);
}

} // namespace zefo
