#include "resultplots/ui/TMatrixEnvelopeDlg.h"

#include "options/Options.h"
#include "platform/user_hooks.h"
#include "settings/settings_file.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <initializer_list>
#include <utility>

namespace zefo {

namespace {


// A group box of exclusive radios, one per (id, caption).
QGroupBox* radioGroup(const char* caption, std::initializer_list<std::pair<int, const char*>> radios)
{
    auto* box = new QGroupBox(QString::fromLatin1(caption));
    auto* column = new QVBoxLayout(box);
    for (const auto& [id, text] : radios)
        column->addWidget(withId(new QRadioButton(QString::fromLatin1(text)), id));
    return box;
}

// The radio groups and the setting each stands for; a radio's index in its group is the value.
struct RadioGroup {
    std::array<int, 3> ids;
    int count;
    int s_option::*setting;
};
constexpr std::array<RadioGroup, 4> kGroups{{
    {{TMatrixEnvelopeDlg::kXX, TMatrixEnvelopeDlg::kYY, TMatrixEnvelopeDlg::kBoth}, 3, &s_option::MatrixEnvelope_XY},
    {{TMatrixEnvelopeDlg::kGlobal, TMatrixEnvelopeDlg::kLocal, TMatrixEnvelopeDlg::kGlobalLocal},
     3,
     &s_option::MatrixEnvelope_Matrix},
    {{TMatrixEnvelopeDlg::kMm, TMatrixEnvelopeDlg::kCm, 0}, 2, &s_option::MatrixEnvelope_Dimension},
    {{TMatrixEnvelopeDlg::kDiagonal, TMatrixEnvelopeDlg::kOffDiagonal, TMatrixEnvelopeDlg::kAll},
     3,
     &s_option::MatrixEnvelope_Diagonal},
}};

} // namespace

TMatrixEnvelopeDlg::TMatrixEnvelopeDlg(QWidget* parent, Options& options)
    : Dialog(parent, kResource), m_options(options)
{
    setWindowTitle(QStringLiteral("Envelope of First order matrix elements"));
    auto* groups = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(radioGroup("Components", {{kXX, "X, X'"}, {kYY, "Y, Y'"}, {kBoth, "X,X' && Y,Y'"}}));
    left->addWidget(withId(new QCheckBox(QStringLiteral("Add \"L\" row")), kLRow));
    left->addWidget(radioGroup("Dimension", {{kMm, "mm /mrad"}, {kCm, "cm / mrad"}}));
    auto* right = new QVBoxLayout;
    right->addWidget(radioGroup("Matrices", {{kGlobal, "Global"}, {kLocal, "Local "}, {kGlobalLocal, "Global && Local"}}));
    right->addWidget(radioGroup("Show ", {{kDiagonal, "only Diagonal elements (AA', BB')"},
                                          {kOffDiagonal, "only Off-Diagonal elements (AB', BA')"},
                                          {kAll, "all elements"}}));
    groups->addLayout(left);
    groups->addLayout(right);

    auto* plot = withId(new QPushButton(QStringLiteral("Plot")), kPlot);
    plot->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(withId(new QCheckBox(QStringLiteral("Make it default")), kMakeDefault));
    buttons->addStretch();
    buttons->addWidget(plot);
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Quit")), IDCANCEL));

    auto* column = new QVBoxLayout(this);
    column->addLayout(groups);
    column->addLayout(buttons);

    addCommandTable().on(kPlot, this, &TMatrixEnvelopeDlg::CmOk);
}

TMatrixEnvelopeDlg::~TMatrixEnvelopeDlg() = default;

void TMatrixEnvelopeDlg::SetupWindow()
{
    s_option& o = m_options.option;
    for (const RadioGroup& g : kGroups)
        for (int i = 0; i < g.count; ++i)
            SetChecked(this, g.ids[static_cast<std::size_t>(i)], o.*g.setting == i);
    SetChecked(this, kLRow, o.MatrixEnvelope_L != 0);
}

void TMatrixEnvelopeDlg::CmOk()
{
    s_option& o = m_options.option;
    for (const RadioGroup& g : kGroups) {
        for (int i = 0; i < g.count; ++i) {
            if (IsChecked(this, g.ids[static_cast<std::size_t>(i)])) {
                o.*g.setting = i;
                break;
            }
        }
    }
    o.MatrixEnvelope_L = IsChecked(this, kLRow) ? 1 : 0;
    if (IsChecked(this, kMakeDefault)) {
        if (const auto written = WriteSettingsFile(m_options); !written)
            MessageBox("Error!", written.error.message, MB_ICONSTOP);
    }
    CloseWindow(IDOK);
}

} // namespace zefo
