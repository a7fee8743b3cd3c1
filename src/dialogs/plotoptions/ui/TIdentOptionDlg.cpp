#include "dialogs/plotoptions/ui/TIdentOptionDlg.h"

#include "dialogs/plotoptions/plot_option_values.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/s_ident_options.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

TIdentOptionDlg::TIdentOptionDlg(QWidget* parent, s_ident_text& style, const char* caption, int resourceId)
    : Dialog(parent, resourceId), m_style(style)
{
    setWindowTitle(QString::fromLatin1(caption));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(RadioGroupBox(15300, QStringLiteral("Show mode"),
                                 {{kFirstShow, "Show Always"}, {kFirstShow + 1, "Show if good seen"},
                                  {kFirstShow + 2, "Do not show"}}));
    top->addWidget(RadioGroupBox(15320, QStringLiteral("Font Colors"),
                                 {{kFirstColour, "Black Color"}, {kFirstColour + 1, "White Color"},
                                  {kFirstColour + 2, "Black Color + White Shading"},
                                  {kFirstColour + 3, "White Color + Black Shading"}, {kFirstColour + 4, "Palette"},
                                  {kFirstColour + 5, "Palette + B/W Shading"}}));
    column->addLayout(top);
    auto* font = new QGridLayout;
    const std::pair<int, const char*> flags[] = {{kItalic, "Italic"}, {kBold, "Bold"}, {kUnderline, "Underline"}};
    int row = 0;
    for (const auto& [id, text] : flags)
        font->addWidget(WithId(new QCheckBox(QString::fromLatin1(text), this), id), row++, 0);
    const std::pair<int, const char*> steps[] = {{kHeight, "Height"}, {kWidth, "Width"}, {kShift, "Vertical\nShift"}};
    row = 0;
    for (const auto& [id, text] : steps) {
        font->addWidget(new QLabel(QString::fromLatin1(text), this), row, 1);
        auto* list = WithId(new QComboBox(this), id);
        list->setMinimumContentsLength(3);
        font->addWidget(list, row++, 2);
    }
    column->addLayout(font);
    column->addLayout(OkQuitButtons());
    control<QPushButton>(IDOK)->setText(QStringLiteral("Ok"));
}

TIdentOptionDlg::~TIdentOptionDlg() = default;

void TIdentOptionDlg::SetupWindow()
{
    SetChecked(this, kItalic, m_style.Italic != 0);
    SetChecked(this, kBold, m_style.Bold != 0);
    SetChecked(this, kUnderline, m_style.Under != 0);
    CheckRadioInRun(this, kFirstShow, 3, m_style.Show);
    CheckRadioInRun(this, kFirstColour, 6, m_style.Color);
    const std::pair<int, int> lists[] = {{kWidth, m_style.Width}, {kHeight, m_style.Height}, {kShift, m_style.VShift}};
    for (const auto& [id, value] : lists) {
        auto* list = control<QComboBox>(id);
        list->clear();
        for (int v = kIdentStepLow; v <= kIdentStepHigh; ++v)
            list->addItem(QString::fromStdString(IdentStepText(v)));
        list->setCurrentIndex(IdentStepEntry(value));
    }
}

void TIdentOptionDlg::CmOk()
{
    if (const int show = CheckedRadioInRun(this, kFirstShow, 3); show >= 0)
        m_style.Show = show;
    if (const int colour = CheckedRadioInRun(this, kFirstColour, 6); colour >= 0)
        m_style.Color = colour;
    m_style.Italic = IsChecked(this, kItalic) ? 1 : 0;
    m_style.Bold = IsChecked(this, kBold) ? 1 : 0;
    m_style.Under = IsChecked(this, kUnderline) ? 1 : 0;
    m_style.Width = IdentStepValue(control<QComboBox>(kWidth)->currentIndex());
    m_style.Height = IdentStepValue(control<QComboBox>(kHeight)->currentIndex());
    m_style.VShift = IdentStepValue(control<QComboBox>(kShift)->currentIndex());
    CloseWindow(IDOK);
}

} // namespace zefo
