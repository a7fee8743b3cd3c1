/*
 * Builds the scheme options dialog, fills it from the scheme record and writes it back on OK.
 * buildControls gives the controls their ids, and the later methods find them by those ids.
 * SetupWindow copies the record's colours into m_colours; showKind and chooseColour then work on
 * that copy, sharing m_kind as the slot being edited. CmOk first asks CanClose, then stores the
 * cells, the background and the colours together and only after that sends commands to the main
 * window.
 */
#include "settings/ui/TSchemeOptDlg.h"

#include "base/number_text.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "settings/ui/TColorControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace zefo {

namespace {

constexpr int kCellLength = 25;
constexpr int kKindTextLength = 50;

// The cells that take a whole number within limits.
struct RangeCell {
    int id;
    int low, high;
};
// CanClose tests these cells against both limits, which are themselves allowed: a width of 30
// passes, 31 does not. The limits also stand in the labels of buildControls, so a change here
// needs the same change there. The angle has no entry, since it takes decimals.
constexpr RangeCell kRangeCells[] = {
    {TSchemeOptDlg::kWidth, 1, 30},
    {TSchemeOptDlg::kHeight, 1, 25},
    {TSchemeOptDlg::kMargins, 1, 100},
};

} // namespace

// The position in this list is the index into m_colours: choosing "dipole", index 2, edits
// m_colours[2]. Reordering the texts without the record's colours would attach colours to the
// wrong kinds. A list shorter than kSchemeColours still compiles and ends in null pointers.
const std::array<const char*, kSchemeColours> TSchemeOptDlg::kKindTexts = {
    "target", "stripper", "dipole", "electric dipole", "quadruple brush", "wedge", "wien filter", "material",
    "drift", "slits", "beam rotation", "shift", "selected block", "gas-filled block", "compensating dipole",
    "Faraday cup", "RF separator", "RF buncher", "Solenoid", "Delay block", "Fitting block", "disable block"};

TSchemeOptDlg::TSchemeOptDlg(QWidget* parent, Options& options, int resourceId)
    : Dialog(parent, resourceId), m_options(options)
{
    setObjectName(QStringLiteral("TSchemeOptDlg"));
    setWindowTitle(QStringLiteral("Spectrometer Scheme Options"));
    buildControls();
    // Both notifications act on the same kind: the first makes the chosen kind current, the second
    // changes the colour of that kind.
    addCommandTable()
        .onNotify(kKind, CBN_SELCHANGE, this, &TSchemeOptDlg::showKind)
        .onNotify(kColour, TColorControl::kColorClicked, this, &TSchemeOptDlg::chooseColour);
}

TSchemeOptDlg::~TSchemeOptDlg() = default;

// Only creates and arranges the controls; their values come later, from SetupWindow. The ids set
// here must match those used there and in CmOk, because the controls are looked up by id.
void TSchemeOptDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* cells = new QGridLayout;
    const struct {
        int id;
        const char* text;
    } rows[] = {{kAngle, "Initial spectrometer angle (deg)"},
                {kWidth, "Width (isotope cells, 1-30)"},
                {kHeight, "Height (isotope cells, 1-25)"},
                {kMargins, "Margins (points, 1-100)"}};
    int row = 0;
    for (const auto& r : rows) {
        cells->addWidget(new QLabel(QString::fromUtf8(r.text), this), row, 0);
        auto* cell = new QLineEdit(this);
        SetControlId(cell, r.id);
        cell->setMaxLength(kCellLength);
        // The row advances only after the cell is placed, so a label and its cell share a row: the
        // angle is in row 0, the width in row 1.
        cells->addWidget(cell, row++, 1);
    }
    layout->addLayout(cells);

    auto* colours = new QGroupBox(QStringLiteral("Colours"), this);
    auto* colourLayout = new QHBoxLayout(colours);
    auto* kinds = new QComboBox(colours);
    SetControlId(kinds, kKind);
    kinds->setMinimumContentsLength(20);
    colourLayout->addWidget(kinds);
    m_swatch = new TColorControl(colours, kColour, 0);
    // Keeps the layout from squeezing the swatch below its preferred size.
    m_swatch->setMinimumSize(m_swatch->sizeHint());
    colourLayout->addWidget(m_swatch);
    layout->addWidget(colours);

    auto* background = new QGroupBox(QStringLiteral("Background"), this);
    SetControlId(background, kBackground);
    auto* backgroundLayout = new QHBoxLayout(background);
    // A button group is exclusive by default: checking Grey unchecks Black, so CmOk needs to look
    // at Grey alone.
    auto* group = new QButtonGroup(background);
    for (const auto& [id, text] : {std::pair{kGrey, "Grey"}, std::pair{kBlack, "Black"}}) {
        auto* button = new QRadioButton(QString::fromUtf8(text), background);
        SetControlId(button, id);
        group->addButton(button);
        backgroundLayout->addWidget(button);
    }
    layout->addWidget(background);

    auto* bottom = new QHBoxLayout;
    auto* makeDefault = new QCheckBox(QStringLiteral("Make default"), this);
    SetControlId(makeDefault, kMakeDefault);
    bottom->addWidget(makeDefault);
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    // Without auto-default, Cancel does not become the default button when it gets the focus; OK
    // keeps that role.
    cancel->setAutoDefault(false);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
}

void TSchemeOptDlg::SetupWindow()
{
    // Clearing and filling the combo box can change its current index. While the flag is false
    // showKind returns at once, so it cannot show a colour from m_colours before the record's
    // colours are copied.
    m_ready = false;
    const s_scheme_options& scheme = m_options.scheme;
    // Only the angle's character set holds a decimal point; the cells of kRangeCells take whole
    // numbers.
    setNumericCell(kAngle, "0-9.+ -");
    for (const RangeCell& c : kRangeCells)
        setNumericCell(c.id, "0-9+ -");
    SetCellValue(this, kAngle, scheme.angle, "%.3f");
    SetCellText(this, kWidth, StringPrintf("%d", scheme.Width));
    SetCellText(this, kHeight, StringPrintf("%d", scheme.Height));
    SetCellText(this, kMargins, StringPrintf("%d", scheme.Margin));
    SetChecked(this, kMakeDefault, false);

    auto* kinds = control<QComboBox>(kKind);
    kinds->clear();
    for (const char* text : kKindTexts)
        kinds->addItem(QString::fromUtf8(text).left(kKindTextLength));
    kinds->setCurrentIndex(0);

    // From here on the colours are edited in the copy. Leaving the dialog without OK therefore
    // leaves the record's colours as they were.
    m_colours = scheme.colours;
    SetChecked(this, kGrey, scheme.bckgrnd == 0);
    SetChecked(this, kBlack, scheme.bckgrnd == 1);
    m_ready = true;
    // Called directly because notifications during the filling were ignored; this gives the swatch
    // the colour of kind 0.
    showKind();
}

void TSchemeOptDlg::showKind()
{
    if (!m_ready)
        return;
    const int kind = control<QComboBox>(kKind)->currentIndex();
    // A combo box without a selection reports index -1. Leaving m_kind alone then keeps it a valid
    // index, on which chooseColour relies without a test of its own.
    if (kind < 0 || kind >= kSchemeColours)
        return;
    m_kind = kind;
    m_swatch->SetColor(m_colours[static_cast<std::size_t>(m_kind)]);
}

void TSchemeOptDlg::chooseColour()
{
    // The colour dialog starts from black, not from the swatch.
    const std::optional<std::uint32_t> chosen = Hooks().chooseColor(0);
    // No choice leaves both the working colour and the swatch unchanged.
    if (!chosen)
        return;
    // The copy and the swatch change together; otherwise the swatch would show the old colour
    // until the kind is selected again.
    m_colours[static_cast<std::size_t>(m_kind)] = *chosen;
    m_swatch->SetColor(*chosen);
}

bool TSchemeOptDlg::CanClose()
{
    if (!Dialog::CanClose())
        return false;
    for (const RangeCell& c : kRangeCells) {
        const auto value = CellNumber(this, c.id);
        // The comparison with the truncated value turns fractions away: 12.5 becomes 12 and
        // differs, while 12 passes. A cell that gives no number fails as well.
        if (value && *value == static_cast<int>(*value) && *value >= c.low && *value <= c.high)
            continue;
        auto* cell = control<QLineEdit>(c.id);
        // The first wrong cell gets the focus with its text selected, so typing replaces it. Later
        // cells are tested on the next attempt.
        cell->setFocus();
        cell->selectAll();
        MessageBox("Error!", StringPrintf("Value is not in the range %d to %d.", c.low, c.high), MB_ICONSTOP);
        return false;
    }
    return true;
}

void TSchemeOptDlg::CmOk()
{
    // The whole-number cells are checked before any field is written, so a refused OK changes
    // nothing in the record. It also means atoi below has no fraction to cut off.
    if (!CanClose())
        return;
    s_scheme_options& scheme = m_options.scheme;
    // Must be read before the next line overwrites it, as it decides which command is sent.
    const int oldBackground = scheme.bckgrnd;
    scheme.bckgrnd = IsChecked(this, kGrey) ? 0 : 1;
    scheme.colours = m_colours;
    scheme.angle = std::atof(CellText(this, kAngle).c_str());
    scheme.Width = std::atoi(CellText(this, kWidth).c_str());
    scheme.Height = std::atoi(CellText(this, kHeight).c_str());
    scheme.Margin = std::atoi(CellText(this, kMargins).c_str());
    // The commands come after all fields are stored, so a view that is rebuilt or laid out by them
    // finds the new values in the record.
    if (scheme.bckgrnd != oldBackground) {
        SendToMainWindow(kCmToggleScheme);   // closes the scheme ...
        SendToMainWindow(kCmToggleScheme);   // ... and opens it on the new background
    } else {
        SendToMainWindow(kCmLayoutOptionalViews);
    }
    if (IsChecked(this, kMakeDefault))
        MarkOptionGroupChanged(m_options, kSchemeOptionGroup);
    CloseWindow(IDOK);
}

} // namespace zefo
