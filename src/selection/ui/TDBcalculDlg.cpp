/*
 * Builds a read-only window that shows one nucleus's identity and energies as computed from the
 * mass source picked in a combo box. The constructor lays out the cells and gives each one a
 * control id, and SetupWindow fills the source list and then triggers the first calculation. From
 * then on a change in the list runs SourceChanged, which stores the list index in m_source, and
 * ShowValues rewrites the cells from it. The list index is itself the source number, so the list
 * order and the numbering used by the calculation must agree.
 */
#include "selection/ui/TDBcalculDlg.h"

#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "selection/IsotopeDatabaseModel.h"
#include "selection/help_page.h"
#include "selection/status_names.h"
#include "views/ui/TMyButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>


namespace zefo {

namespace {

using M = IsotopeDatabaseModel;

// Texts from the calculation are matched to these cells by id, so the order here sets only the
// display order. A row added here also gets the unit MeV, so it has to be an energy.
constexpr std::pair<const char*, int> kValueRows[] = {
    {"Mass excess", M::kMassExcess}, {"Binding energy", M::kBinding}, {"Q beta-", M::kBetaMinus},
    {"Q beta+ (EC)", M::kBetaPlus},  {"S2n", M::kS2n},                {"S2p", M::kS2p},
    {"Q alpha", M::kQAlpha},         {"S1n", M::kS1n},                {"S1p", M::kS1p},
};

// The id is what lets ShowValues find the label again through SetCellText; the label itself is not
// kept in a member.
QLabel* cellLabel(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    SetControlId(label, id);
    label->setMinimumWidth(36);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

TDBcalculDlg::TDBcalculDlg(QWidget* parent, const Celement& nucleus, const std::string& userFile, int formula,
                           const std::string& programFolder, int resourceId)
    : Dialog(parent, resourceId), m_nucleus(nucleus), m_userFile(userFile), m_programFolder(programFolder),
      m_formula(formula)
{
    setObjectName(QStringLiteral("TDBcalculDlg"));
    setWindowTitle(QStringLiteral("Calculations"));
    auto* layout = new QVBoxLayout(this);
    auto* sources = new QComboBox(this);
    SetControlId(sources, kSourceList);
    sources->setMinimumWidth(380);
    layout->addWidget(sources);

    auto* identity = new QHBoxLayout;
    for (const auto& [caption, id] : {std::pair<const char*, int>{"A", M::kA}, {"", M::kSymbol}, {"Z", M::kZ},
                                      {"N", M::kN}}) {
        // An empty caption means a cell without a label in front: the symbol cell follows directly
        // after A.
        if (*caption)
            identity->addWidget(new QLabel(QString::fromLatin1(caption), this));
        identity->addWidget(cellLabel(this, id));
    }
    // Stretch 1 gives the status cell the width left over by the narrow cells before it.
    identity->addWidget(cellLabel(this, M::kStatus), 1);
    layout->addLayout(identity);

    auto* values = new QGridLayout;
    int row = 0;
    for (const auto& [name, id] : kValueRows) {
        values->addWidget(new QLabel(QString::fromLatin1(name), this), row, 0);
        auto* cell = new QLineEdit(this);
        SetControlId(cell, id);
        cell->setReadOnly(true);
        values->addWidget(cell, row, 1);
        values->addWidget(new QLabel(QStringLiteral("MeV"), this), row, 2);
        ++row;
    }
    layout->addLayout(values);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    SetControlId(help, 9);
    // Keeps the Enter key from pressing Help as an automatic default button.
    help->setAutoDefault(false);
    buttons->addWidget(help);
    auto* close = new TMyGlyphButton(this, IDCANCEL, "Close", 0, 0, 70, 25, false);
    close->setFixedSize(70, 25);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    addCommandTable()
        .onNotify(kSourceList, CBN_SELCHANGE, this, &TDBcalculDlg::SourceChanged)
        .on(9, this, &TDBcalculDlg::CmHelp);
}

TDBcalculDlg::~TDBcalculDlg() = default;

void TDBcalculDlg::SetupWindow()
{
    auto* sources = control<QComboBox>(kSourceList);
    {
        // Adding the first item to an empty combo box already changes its index, so signals stay
        // blocked until the list is complete and the formula in use is selected.
        const QSignalBlocker block(sources);
        for (const std::string& item : CalculationSourceItems(m_userFile, m_formula))
            sources->addItem(QString::fromStdString(item));
        sources->setCurrentIndex(m_formula);
    }
    // Must be set before the call below, because SourceChanged returns at once while it is false
    // and the cells would stay empty.
    m_ready = true;
    SourceChanged();
}

void TDBcalculDlg::SourceChanged()
{
    if (!m_ready)
        return;
    m_source = control<QComboBox>(kSourceList)->currentIndex();
    ShowValues();
}

void TDBcalculDlg::ShowValues()
{
    SetCellText(this, M::kA, std::to_string(m_nucleus.GetA()));
    // Keeps at most two characters of the name; a one-character name is taken whole, since substr
    // from position 0 accepts a shorter string.
    SetCellText(this, M::kSymbol, m_nucleus.DisplayName().substr(0, 2));
    SetCellText(this, M::kZ, std::to_string(m_nucleus.GetZ()));
    SetCellText(this, M::kN, std::to_string(m_nucleus.GetN()));
    // The status name may be null, and a std::string must not be built from a null pointer, so an
    // empty text replaces it.
    const char* status = StatusNameTable(IsotopeStatus(m_nucleus));
    SetCellText(this, M::kStatus, status ? status : "");
    // Only the ids returned are written; a cell left out of the result would keep the text of the
    // previous source.
    for (const auto& [id, text] : CalculatedDatabaseValues(m_nucleus, m_source))
        SetCellText(this, id, text);
}

void TDBcalculDlg::CmHelp() { OpenHelpTopic(m_programFolder, kHelpTopic); }

} // namespace zefo
