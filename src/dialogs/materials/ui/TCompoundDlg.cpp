#include "dialogs/materials/ui/TCompoundDlg.h"

#include "base/result.h"
#include "dialogs/materials/compound_list.h"
#include "platform/ui/QtCanvas.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {
constexpr const char* kCompoundSectionNames[kCompoundSections] = {"Nuclear physics materials", "Plastic-Polimers", "Liquids",
                                                          "Gases"};
} // namespace

TCompoundDlg::TCompoundDlg(QWidget* parent, Compound& compound, std::string listPath, int resource)
    : Dialog(parent, resource), m_compound(compound), m_listPath(std::move(listPath))
{
    setWindowTitle(QStringLiteral("Compounds"));
    // The rows are fixed-column texts: a fixed-pitch face keeps the columns straight.
    const QFont fixed = FixedPitchFont();
    auto* layout = new QVBoxLayout(this);
    auto* headers = new QLabel(QString::fromStdString(FormatCompoundRow("Common Name", "Atomic Stoich.", "Density")));
    headers->setFont(fixed);
    layout->addWidget(headers);
    auto* grid = new QGridLayout;
    for (int s = 0; s < kCompoundSections; ++s) {
        grid->addWidget(new QLabel(QString::fromUtf8(kCompoundSectionNames[s])), 2 * s, 0, 1, 2);
        auto* list = new QComboBox;
        SetControlId(list, kList0 + s);
        list->setFont(fixed);
        list->setMinimumContentsLength(kDensityColumn + 8);
        grid->addWidget(list, 2 * s + 1, 0);
        auto* input = new QPushButton(QStringLiteral("Input"));
        SetControlId(input, kInput0 + s);
        input->setAutoDefault(false);
        grid->addWidget(input, 2 * s + 1, 1);
    }
    layout->addLayout(grid);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    SetControlId(cancel, IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    addCommandTable().onRange(kInput0, kInput0 + kCompoundSections - 1, this, &TCompoundDlg::CmInput);
}

void TCompoundDlg::SetupWindow()
{
    const Result<CompoundList> list = ReadCompoundList(m_listPath);
    if (!list) {
        MessageBox(kCantOpenCaption, list.error.message, MB_ICONSTOP);
        // Ends once the dialog runs, as cancelled: the material stays as it was.
        PostCommand(this, IDCANCEL);
        return;
    }
    for (int s = 0; s < kCompoundSections; ++s) {
        auto* combo = control<QComboBox>(kList0 + s);
        for (const std::string& row : list.value->sections[s])
            combo->addItem(ToQString(row.substr(0, kListLength)));
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        // Nothing to take from an empty section.
        control(kInput0 + s)->setEnabled(combo->count() > 0);
    }
}

void TCompoundDlg::CmInput(int id)
{
    const int section = id - kInput0;
    auto* combo = control<QComboBox>(kList0 + section);
    if (combo->currentIndex() < 0)
        return;
    ApplyCompoundRow(m_compound, ToStdString(combo->currentText()), section);
    CloseWindow(IDOK);
}

} // namespace zefo
