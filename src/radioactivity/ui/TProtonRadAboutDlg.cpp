#include "radioactivity/ui/TProtonRadAboutDlg.h"

#include "platform/ui/Artwork.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr int kAboutOkPicture = 18593;

QLabel* aboutNote(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TProtonRadAboutDlg::TProtonRadAboutDlg(QWidget* parent, int resourceId)
    : Dialog(parent, resourceId)
{
    buildControls();
}

TProtonRadAboutDlg::~TProtonRadAboutDlg() = default;

void TProtonRadAboutDlg::buildControls()
{
    setWindowTitle(QStringLiteral("About Codes"));
    auto* outer = new QVBoxLayout(this);
    auto* tunnel = new QGroupBox(QStringLiteral("0 - tunnel_f"), this);
    auto* tunnelText = new QVBoxLayout(tunnel);
    tunnelText->addWidget(aboutNote(tunnel,
                               "This code calculates the single-particle widths for charged particle decay. "
                               "It uses the Coulomb wavefunction program from [1] to calculate the barrier "
                               "penetration probability and multiplies this with the Wigner single-particle "
                               "estimate to obtain the total width and lifetime [2]."));
    tunnelText->addWidget(aboutNote(tunnel,
                               "1) COULFG - Coulombg and Bessel-Functions and their Dervatives, for Real "
                               "Arguments, by Steed Method, Computer Physics Communications 27,147 (1982)."));
    tunnelText->addWidget(aboutNote(tunnel,
                               "2) Diproton Decay of Nuclei on the Proton Drip Line,B. A. Zozid, Phys. Rev. "
                               "C43, R1513 (1991); Phys. Rev. C44, 924 (1991)."));
    outer->addWidget(tunnel);
    auto* proton = new QGroupBox(QStringLiteral("1 - proton_f"), this);
    auto* protonText = new QVBoxLayout(proton);
    protonText->addWidget(aboutNote(proton, "B.A.Zozid and F.C.Vodade, Phys.Rev.C 67, 041304(R) (2003)"));
    outer->addWidget(proton);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    if (Artwork::hasBitmap(kAboutOkPicture))
        ok->setIcon(Artwork::bitmap(kAboutOkPicture));
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    outer->addLayout(row);
    setMinimumWidth(460);
}

} // namespace zefo
