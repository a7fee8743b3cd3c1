/*
 * Edits a plot's background flag together with a colour held in the program options. SetupWindow
 * copies the colour into m_colour, and chooseColour changes that pending copy and the swatch. CmOk
 * writes the flag and the colour back, so until then both stored values stay as they were.
 */
#include "dialogs/plotoptions/ui/TTableOfNuclidesOptDlg.h"

#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "settings/ui/TColorControl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zefo {

// The flag is read in SetupWindow and written in CmOk without a null test, so it must point to a
// bool that lives as long as the dialog is in use.
TTableOfNuclidesOptDlg::TTableOfNuclidesOptDlg(QWidget* parent, bool* flag, Options& options, int resourceId)
    : Dialog(parent, resourceId), m_flag(flag), m_options(options)
{
    setWindowTitle(QStringLiteral("TOI background options"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(
        WithId(new QCheckBox(QStringLiteral("Use \"Table of Isotopes\"\n background"), this), kUseBackground));
    m_swatch = new TColorControl(this, kColour, 0);
    m_swatch->setMinimumSize(m_swatch->sizeHint());
    row->addWidget(m_swatch);
    column->addLayout(row);
    column->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
    addCommandTable().onNotify(kColour, TColorControl::kColorClicked, this, &TTableOfNuclidesOptDlg::chooseColour);
}

TTableOfNuclidesOptDlg::~TTableOfNuclidesOptDlg() = default;

void TTableOfNuclidesOptDlg::SetupWindow()
{
    SetChecked(this, kUseBackground, *m_flag);
    m_colour = static_cast<std::uint32_t>(m_options.values.Display_TOI_background);
    m_ready = true;
    m_swatch->SetColor(m_colour);
}

// Clicks on the swatch before SetupWindow has loaded the colour are ignored. An empty result from
// the colour dialog keeps the pending colour.
void TTableOfNuclidesOptDlg::chooseColour()
{
    if (!m_ready)
        return;
    // The colour dialog starts from black, not from the swatch.
    if (const std::optional<std::uint32_t> chosen = Hooks().chooseColor(0)) {
        m_colour = *chosen;
        m_swatch->SetColor(m_colour);
    }
}

void TTableOfNuclidesOptDlg::CmOk()
{
    *m_flag = IsChecked(this, kUseBackground);
    // The option is a signed int while the swatch uses an unsigned 32-bit colour; SetupWindow
    // makes the opposite cast.
    m_options.values.Display_TOI_background = static_cast<int>(m_colour);
    CloseWindow(IDOK);
}

} // namespace zefo
