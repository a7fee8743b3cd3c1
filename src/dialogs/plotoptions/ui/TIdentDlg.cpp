#include "dialogs/plotoptions/ui/TIdentDlg.h"

#include "dialogs/plotoptions/plot_option_values.h"
#include "dialogs/plotoptions/ui/TIdentOptionDlg.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/Options.h"
#include "platform/ui/QtCanvas.h"
#include "platform/user_hooks.h"
#include "settings/settings_file.h"
#include "settings/ui/TColorControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

TIdentDlg::TIdentDlg(QWidget* parent, s_ident_options& record, Options& options, int resourceId)
    : Dialog(parent, resourceId), m_record(record), m_options(options)
{
    // The working copy starts from the defaults, then takes the plot's record.
    InitIdentOptions(m_working);
    s_ident_options::Assign(m_working, record);
    setWindowTitle(QStringLiteral("2D-plot: Identification, values"));
    buildControls();
    addCommandTable()
        .on(kIdentSettings, [this] { editStyle(true); })
        .on(kValueSettings, [this] { editStyle(false); })
        .on(kCellBorders, this, &TIdentDlg::cellBordersClicked)
        .onNotify(kBorderColour, TColorControl::kColorClicked, this, &TIdentDlg::chooseBorderColour);
}

TIdentDlg::~TIdentDlg() = default;

void TIdentDlg::buildControls()
{
    auto* column = new QVBoxLayout(this);
    auto* texts = new QHBoxLayout;
    // The summaries line up their colons in a fixed-pitch face.
    const QFont fixed = FixedPitchFont();
    const auto textGroup = [&](int group, const char* caption, int settings, int summary, QWidget* extra) {
        auto* box = WithId(new QGroupBox(QString::fromLatin1(caption), this), group);
        auto* boxColumn = new QVBoxLayout(box);
        if (extra)
            boxColumn->addWidget(extra);
        auto* button = WithId(new QPushButton(QStringLiteral("settings"), box), settings);
        button->setAutoDefault(false);
        boxColumn->addWidget(button);
        auto* label = WithId(new QLabel(box), summary);
        label->setFont(fixed);
        boxColumn->addWidget(label);
        boxColumn->addStretch();
        texts->addWidget(box);
    };
    textGroup(15300, "Identification labels  (A,Z)", kIdentSettings, kIdentSummary, nullptr);
    textGroup(15310, "Values  (CS,T_1/2 and so on)", kValueSettings, kValueSummary,
              WithId(new QCheckBox(QStringLiteral("Show Dimension text")), kShowDimension));
    column->addLayout(texts);

    auto* halfLives = new QGroupBox(QStringLiteral("for T1/2 plots"), this);
    auto* halfLifeRow = new QHBoxLayout(halfLives);
    halfLifeRow->addWidget(
        RadioGroupBox(15320, QStringLiteral("Show T1/2 values "), {{kSeconds, "all in seconds"}, {kUnits, "ms,sec,day,year.."}}));
    halfLifeRow->addWidget(
        RadioGroupBox(15325, QStringLiteral("Show dimension \"second\" as"), {{kSec, "\"sec\""}, {kS, "\"s\""}}));
    column->addWidget(halfLives);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionGrid = new QGridLayout(options);
    optionGrid->addWidget(WithId(new QCheckBox(QStringLiteral("Draw grids"), options), kGrids), 0, 0);
    optionGrid->addWidget(
        WithId(new QCheckBox(QStringLiteral("Draw vertical and horizontal green lines to undeline the projectile"),
                             options),
               kProjectileLines),
        1, 0, 1, 2);
    optionGrid->addWidget(WithId(new QCheckBox(QStringLiteral("Draw cell borders"), options), kCellBorders), 2, 0);
    auto* swatchRow = new QHBoxLayout;
    m_swatch = new TColorControl(options, kBorderColour, static_cast<std::uint32_t>(m_working.BorderColor));
    m_swatch->setMinimumSize(m_swatch->sizeHint());
    swatchRow->addWidget(m_swatch);
    swatchRow->addWidget(new QLabel(QStringLiteral("Border color"), options));
    optionGrid->addLayout(swatchRow, 2, 1);
    column->addWidget(options);

    auto* bottom = OkQuitButtons();
    bottom->insertWidget(0, WithId(new QCheckBox(QStringLiteral("Make it default"), this), kMakeDefault));
    column->addLayout(bottom);
    control<QPushButton>(IDOK)->setText(QStringLiteral("Ok"));
}

void TIdentDlg::SetupWindow()
{
    SetChecked(this, kShowDimension, m_working.Dim != 0);
    SetChecked(this, kSeconds, m_working.Sec == 0);
    SetChecked(this, kUnits, m_working.Sec != 0);
    SetChecked(this, kSec, m_working.SecS == 0);
    SetChecked(this, kS, m_working.SecS != 0);
    SetChecked(this, kGrids, m_working.Grid != 0);
    SetChecked(this, kCellBorders, m_working.CellBorder != 0);
    SetChecked(this, kProjectileLines, m_working.Slits != 0);
    m_swatch->SetColor(static_cast<std::uint32_t>(m_working.BorderColor));
    showSummaries();
    cellBordersClicked();
}

void TIdentDlg::showSummaries()
{
    SetCellText(this, kIdentSummary, IdentStyleSummary(m_working.identText));
    SetCellText(this, kValueSummary, IdentStyleSummary(m_working.valueText));
}

void TIdentDlg::editStyle(bool identification)
{
    TIdentOptionDlg dialog(this, identification ? m_working.identText : m_working.valueText,
                           identification ? "Option: Identification" : "Option: Vaues");
    if (dialog.Execute() == IDOK)
        showSummaries();
}

void TIdentDlg::cellBordersClicked()
{
    const bool borders = IsChecked(this, kCellBorders);
    m_working.CellBorder = borders ? 1 : 0;
    m_swatch->setVisible(borders);
}

void TIdentDlg::chooseBorderColour()
{
    // The colour dialog starts from black, not from the swatch.
    if (const std::optional<std::uint32_t> chosen = Hooks().chooseColor(0)) {
        m_working.BorderColor = static_cast<int>(*chosen);
        m_swatch->SetColor(*chosen);
    }
}

void TIdentDlg::CmOk()
{
    m_working.Dim = IsChecked(this, kShowDimension) ? 1 : 0;
    m_working.Sec = IsChecked(this, kSeconds) ? 0 : 1;
    m_working.SecS = IsChecked(this, kSec) ? 0 : 1;
    m_working.Grid = IsChecked(this, kGrids) ? 1 : 0;
    m_working.Slits = IsChecked(this, kProjectileLines) ? 1 : 0;
    s_ident_options::Assign(m_record, m_working);
    if (IsChecked(this, kMakeDefault)) {
        s_ident_options::Assign(m_options.identOptions, m_working);
        if (const auto written = WriteSettingsFile(m_options); !written)
            MessageBox("Error!", written.error.message, MB_ICONSTOP);
    }
    CloseWindow(IDOK);
}

} // namespace zefo
