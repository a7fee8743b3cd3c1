#include "resultplots/ui/T_NI_Dlg.h"

#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zefo {

T_NI_Dlg::T_NI_Dlg(QWidget* parent, int* resultsMode, int* isotopeCount, std::string fragmentName,
                   int resource)
    : Dialog(parent, resource), m_resultsMode(resultsMode), m_isotopeCount(isotopeCount),
      m_fragmentName(std::move(fragmentName))
{
    setWindowTitle(QStringLiteral("Excitation functions plot (fission)"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Setting fragment")));
    auto* name = withId(new QLabel, kFragmentName);
    name->setMinimumWidth(120);
    nameRow->addWidget(name);
    nameRow->addStretch();

    auto* show = withId(new QGroupBox(QStringLiteral("Show")), kShowGroup);
    auto* showColumn = new QVBoxLayout(show);
    showColumn->addWidget(withId(new QRadioButton(QStringLiteral("only final results")), kFinalOnly));
    showColumn->addWidget(withId(
        new QRadioButton(
            QStringLiteral("plus intemediate results without odd-even corrections and neutrons evaporation")),
        kWithIntermediate));

    auto* count = withId(new QGroupBox(QStringLiteral("Number of Isotopes")), kCountGroup);
    auto* countColumn = new QVBoxLayout(count);
    countColumn->addWidget(withId(new QRadioButton(QStringLiteral("all isotopes of given element")), kAllIsotopes));
    auto* usersRow = new QHBoxLayout;
    usersRow->addWidget(withId(new QRadioButton(QStringLiteral("user's number")), kUsersNumber));
    auto* list = withId(new QComboBox, kCountList);
    list->setMinimumContentsLength(3);
    usersRow->addWidget(list);
    usersRow->addStretch();
    countColumn->addLayout(usersRow);

    auto* column = new QVBoxLayout(this);
    column->addLayout(nameRow);
    column->addWidget(show);
    column->addWidget(count);
    column->addLayout(OkQuitButtons(QStringLiteral("Cancel")));

    CommandTable& table = addCommandTable();
    for (const int id : {kFinalOnly, kWithIntermediate, kAllIsotopes, kUsersNumber})
        table.on(id, this, &T_NI_Dlg::ApplyCoupling);
}

T_NI_Dlg::~T_NI_Dlg() = default;

void T_NI_Dlg::SetupWindow()
{
    // A stored count out of the list's range opens on its nearest entry.
    const int stored = std::clamp(*m_isotopeCount, 0, kMaxIsotopes);
    SetChecked(this, *m_resultsMode == 0 ? kFinalOnly : kWithIntermediate, true);
    SetChecked(this, stored == 0 ? kAllIsotopes : kUsersNumber, true);
    SetCellText(this, kFragmentName, m_fragmentName);
    auto* list = control<QComboBox>(kCountList);
    list->clear();
    list->addItem(QStringLiteral("All"));
    for (int i = 1; i <= kMaxIsotopes; ++i)
        list->addItem(QString::number(i));
    list->setCurrentIndex(stored);
    m_ready = true;
    ApplyCoupling();
}

void T_NI_Dlg::ApplyCoupling()
{
    if (!m_ready)
        return;
    m_ready = false;
    *m_resultsMode = IsChecked(this, kFinalOnly) ? 0 : 1;
    const bool finalOnly = *m_resultsMode == 0;
    auto* list = control<QComboBox>(kCountList);
    list->setEnabled(finalOnly);
    control(kAllIsotopes)->setEnabled(finalOnly);
    control(kUsersNumber)->setEnabled(finalOnly);
    if (!finalOnly) {
        // The intermediate results are drawn for one isotope.
        *m_isotopeCount = 1;
        SetChecked(this, kUsersNumber, true);
        list->setCurrentIndex(1);
    } else if (IsChecked(this, kAllIsotopes)) {
        *m_isotopeCount = 0;
        list->setCurrentIndex(0);
        list->setEnabled(false);
    }
    m_ready = true;
}

void T_NI_Dlg::CmOk()
{
    *m_isotopeCount = std::max(control<QComboBox>(kCountList)->currentIndex(), 0);
    CloseWindow(IDOK);
}

} // namespace zefo
