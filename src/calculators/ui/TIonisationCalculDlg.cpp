/*
 * Adds an ion-mass panel and a charge-state list to the choose-ion dialog it derives from. The
 * base holds the nucleus; computePanel reads it, fills three result rows through IonMassPanel and
 * selects the list row whose number is the charge state. A pick in the list travels the other way,
 * through ReadListSelection to SetChargeState. m_ready keeps the two directions apart: it is false
 * until SetupWindow has set the columns, and again while the code itself changes the list, so that
 * those changes are not taken for a pick. m_listZ tells when the list needs new rows.
 */
#include "calculators/ui/TIonisationCalculDlg.h"

#include "dialogs/beamline/ui/TMListWindow.h"
#include "nucdata/Celement.h"
#include "options/Options.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/controls.h"
#include "session/Session.h"
#include "views/ui/TMyButton.h"
#include "views/web_addresses.h"
#include "platform/user_hooks.h"

#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <array>

namespace zefo {

namespace {

const QColor kIonMassBackground(210, 220, 235);
const QColor kIonMassInk(85, 0, 0);
constexpr const char* kIonMassCaption = "Ion Mass Calculator  /  Ionization Energy Database";
constexpr int kIonMassLinkPicture = 18595;

// The list's icon of an outer shell: the program's picture when it carries one, else the shell's digit
// on a colour of its own.
QPixmap shellIcon(int digit)
{
    const int id = TIonisationCalculDlg::kShellIconBase + digit;
    const QSize size(TIonisationCalculDlg::kIconWidth, TIonisationCalculDlg::kIconHeight);
    if (Artwork::hasBitmap(id))
        return Artwork::bitmap(id, size);
    static const std::array<QColor, 8> grounds = {QColor(160, 160, 160), QColor(200, 60, 60), QColor(220, 140, 40),
                                                  QColor(190, 180, 30), QColor(60, 160, 70), QColor(40, 150, 190),
                                                  QColor(70, 90, 200), QColor(150, 70, 180)};
    QPixmap pixmap(size);
    // A pixmap made from a size alone has undefined contents, so it must be cleared before
    // painting; the corners around the disc then stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The mask keeps the index within the eight colours whatever digit comes in: 3 takes the
    // fourth colour, 8 wraps round to the first.
    painter.setBrush(grounds[static_cast<std::size_t>(digit & 7)]);
    // With the 15 x 16 icon this gives a rectangle of 14 x 14, so the ellipse is a true circle,
    // half a pixel in from the sides and one from top and bottom.
    painter.drawEllipse(QRectF(0.5, 1.0, size.width() - 1.0, size.height() - 2.0));
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(digit));
    return pixmap;
}

// An id of 0 means plain text: the label gets no control id and cannot be reached through
// SetCellText later.
QLabel* ionMassLabel(QWidget* parent, const QString& text, int id = 0)
{
    auto* label = new QLabel(text, parent);
    if (id)
        SetControlId(label, id);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, kIonMassInk);
    label->setPalette(colours);
    return label;
}

// A sunken result cell, empty until computePanel writes to it by its id. The text can be selected
// with the mouse, so a mass can be copied out.
QLabel* ionMassValue(QWidget* parent, int id, int minimumWidth)
{
    QLabel* label = ionMassLabel(parent, QString(), id);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(minimumWidth);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The charge state with which the setting passes the first block with a rigidity of its own.
int firstBlockCharge(const Session& session, const Celement& setting)
{
    // Only the first offset counts, and it is taken off Z: for Z = 36 and an offset of 2 the
    // charge is 34. With no offsets the ion is fully stripped, Q = Z.
    const std::vector<int>& offsets = session.options.option.blockChargeOffsets;
    return setting.GetZ() - (offsets.empty() ? 0 : offsets.front());
}

} // namespace

TIonisationCalculDlg::TIonisationCalculDlg(QWidget* parent, Session& session, Celement& setting)
    : TCN1Dlg(parent, session.lineSetup, setting, kIonMassCaption, 1, nullptr, false, kResource),
      m_panel(session.nuclear, session.options.option)
{
    // The base has already taken the nucleus from the setting; its charge state is replaced here
    // so that the first computePanel, at the end of SetupWindow, starts from the charge of the
    // first block.
    entry().TakeChargeState(firstBlockCharge(session, setting));
    buildControls();
    addCommandTable()
        .on(TMListWindow::kCmReadSelection, this, &TIonisationCalculDlg::ReadListSelection)
        .on(kLink, this, &TIonisationCalculDlg::OpenLink);
}

TIonisationCalculDlg::~TIonisationCalculDlg() = default;

void TIonisationCalculDlg::buildControls()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kIonMassBackground);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* panel = new QGridLayout;
    panel->addWidget(ionMassLabel(this, QStringLiteral("Ground shell configuration")), 0, 1);
    panel->addWidget(ionMassLabel(this, QStringLiteral("Total binding energy\n(keV)")), 0, 2);
    panel->addWidget(ionMassLabel(this, QStringLiteral("Mass")), 0, 3, 1, 2, Qt::AlignHCenter);
    panel->addWidget(ionMassLabel(this, QStringLiteral("amu")), 1, 3, Qt::AlignHCenter);
    panel->addWidget(ionMassLabel(this, QStringLiteral("GeV")), 1, 4, Qt::AlignHCenter);
    const std::array<const char*, 3> rowLabels = {"Q=0\natom", "Q=", "Q=Z\nfull stripped"};
    // Index r runs through the neutral atom, the chosen ion and the bare nucleus, in the same
    // order as the rows computePanel gets from the panel. Two heading lines lie above, hence r +
    // 2.
    for (int r = 0; r < 3; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        panel->addWidget(ionMassLabel(this, QString::fromLatin1(rowLabels[i])), r + 2, 0);
        panel->addWidget(ionMassValue(this, ionmasscell::kShells[i], 170), r + 2, 1);
        panel->addWidget(ionMassValue(this, ionmasscell::kBinding[i], 80), r + 2, 2);
        panel->addWidget(ionMassValue(this, ionmasscell::kMass_u[i], 90), r + 2, 3);
        panel->addWidget(ionMassValue(this, ionmasscell::kMass_GeV[i], 90), r + 2, 4);
    }
    extensionLayout()->addLayout(panel);

    QLabel* header = ionMassLabel(this, QString(), ionmasscell::kListHeader);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    extensionLayout()->addWidget(header);

    m_list = new TMListWindow(this, kList);
    m_list->setIconSize(QSize(kIconWidth, kIconHeight));
    m_list->setMinimumSize(600, 220);
    // The callback reads m_listZ when a cell is asked for, not when the callback is set, so one
    // callback serves each later element as well.
    m_list->SetCellText([this](int row, int column) { return m_panel.CellText(m_listZ, row, column); });
    extensionLayout()->addWidget(m_list);

    auto* notes = new QHBoxLayout;
    QLabel* about = ionMassLabel(
        this, QStringLiteral("Ionization energies: NIST Atomic Spectra Database, with an extrapolation of our own "
                             "for heavy ions, whose configurations carry the mark \"?\". The table covers "
                             "1 <= Z <= 110; heavier ions get no electron-binding correction. Binding energies "
                             "are sums of ionization energies:  Mi(A,Z,Q) = Ma(A,Z) - Q*Me+TBE(0)-TBE(Q)"));
    about->setWordWrap(true);
    notes->addWidget(about, 3);
    QLabel* designations = ionMassLabel(
        this, QStringLiteral("[Ne] = 1s2.2s2.2p6   [Ar] = [Ne].3s2.3p6   [Kr] = [Ar].3d10.4s2.4p6\n"
                             "[Cd] = [Kr].4d10.5s2   [Xe] = [Cd].5p6   [Hg] = [Xe].4f14.5d10.6s2   [Rn] = [Hg].6p6\n"
                             "IsoelSeq: isoelectronic sequence;  Ground Shells: ground-state electronic shells;\n"
                             "Ioniz,Energy: Ionization energy [keV];  Total BE: Total binding energy [keV]"));
    notes->addWidget(designations, 4);
    auto* link = new TMyGlyphButton(this, kLink, "Link", 0, 0, 80, 30, false);
    link->setFixedSize(80, 30);
    if (Artwork::hasBitmap(kIonMassLinkPicture))   // else the text alone
        link->LoadGlyphBitmap(kIonMassLinkPicture, TMyGlyphButton::kGlyphUp);
    notes->addWidget(link, 0, Qt::AlignBottom);
    extensionLayout()->addLayout(notes);
}

void TIonisationCalculDlg::SetupWindow()
{
    TCN1Dlg::SetupWindow();
    // The button is hidden, not removed, and CmOk is overridden to recompute without closing.
    if (QWidget* ok = control(IDOK))
        ok->hide();
    if (auto* quit = control<QAbstractButton>(IDCANCEL))
        quit->setText(QStringLiteral("Quit"));
    // The last argument is the sum of the six column widths plus the divisor constant: 680 + 3 =
    // 683. A changed width has to be changed in both places.
    m_list->SetColumns({{"Shl.   Z", 90, Qt::AlignLeft},
                        {"Q   ", 60, Qt::AlignRight},
                        {"IsoelSeq", 90, Qt::AlignHCenter},
                        {"  Ground Shells", 200, Qt::AlignLeft},
                        {"Ioniz,Energy", 120, Qt::AlignLeft},
                        {"Total BE", 120, Qt::AlignLeft}},
                       kListDivisor + 90 + 60 + 90 + 200 + 120 + 120);
    m_selectedRow = 0;
    // Raised only now, after the base set-up and the columns: a CheckEntry that arrives earlier
    // runs the base check and leaves the panel alone.
    m_ready = true;
    computePanel();
}

void TIonisationCalculDlg::CheckEntry(int force)
{
    TCN1Dlg::CheckEntry(force);
    if (m_ready)
        computePanel();
}

void TIonisationCalculDlg::CmOk()
{
    if (m_ready)
        computePanel();
}

void TIonisationCalculDlg::computePanel()
{
    const Celement& nucleus = entry().Nucleus();
    const int Z = nucleus.GetZ();
    // Rows depend on Z alone, so a change of charge or mass number keeps the list and only moves
    // the selection.
    if (Z != m_listZ)
        refillList(Z);
    const int q = nucleus.GetQ();
    const std::array<IonMassRow, 3> rows = m_panel.Rows(nucleus, q);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SetCellText(this, ionmasscell::kShells[r], rows[r].shells);
        SetCellText(this, ionmasscell::kBinding[r], rows[r].binding_keV);
        SetCellText(this, ionmasscell::kMass_u[r], rows[r].mass_u);
        SetCellText(this, ionmasscell::kMass_GeV[r], rows[r].mass_GeV);
    }
    m_ready = false;   // selecting the row is no choice of the user's
    // Row number and charge state are the same number, which refillList arranges, so q serves as
    // the index without conversion.
    m_list->SetSelectedIndex(q);
    m_ready = true;
    m_selectedRow = q;
    m_list->Invalidate();
}

void TIonisationCalculDlg::refillList(int Z)
{
    // The old value is kept and put back, rather than simply set to true, so a refill leaves the
    // state as its caller had it.
    const bool ready = m_ready;
    m_ready = false;
    // Set before any row is inserted, because the cell callback uses it to find the texts.
    m_listZ = Z;
    m_list->DeleteAllItems();
    SetCellText(this, ionmasscell::kListHeader, IonMassPanel::ListHeader(Z));
    // Each row goes in at the top, so counting down leaves them in rising order: for three rows, q
    // = 2, 1, 0 are inserted and rows 0, 1, 2 result.
    for (int q = IonMassPanel::ListRowCount(Z) - 1; q >= 0; --q)
        m_list->InsertItem(0, IonMassPanel::RowLabel(Z), shellIcon(m_panel.OuterShell(Z, q)));
    m_ready = ready;
}

void TIonisationCalculDlg::ReadListSelection()
{
    // Stops the selection made by computePanel and the changes made by refillList from coming back
    // as a new charge state.
    if (!m_ready)
        return;
    const int row = m_list->GetSelectedIndex();
    if (row < 0 || row >= m_list->GetItemCount())
        return;   // a click that selects nothing keeps the charge state
    m_selectedRow = row;
    SetChargeState(row);
}

void TIonisationCalculDlg::OpenLink()
{
    OpenWebPage(ProgramWebAddresses().ionisationEnergies, "", "the ionisation-energy database");
}

} // namespace zefo
