#include "selection/ui/TCN2reactDlg.h"

#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "beamline/reaction_blocks.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "selection/reaction_list.h"
#include "session/Session.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zefo {

TCN2reactDlg::TCN2reactDlg(QWidget* parent, Session& session, Creglage& fragment, const char* caption, int mode,
                           int* resultCode, int resourceId)
    : TCN2Dlg(parent, session.options, session.lineSetup, fragment, caption, mode, resultCode, resourceId),
      m_session(session)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Reaction"), this));
    m_reactionList = new QComboBox(this);
    SetControlId(m_reactionList, kReactionList);
    m_reactionList->setMinimumContentsLength(24);
    row->addWidget(m_reactionList, 1);
    extensionLayout()->addLayout(row);

    addCommandTable().onNotify(kReactionList, CBN_SELCHANGE, this, &TCN2reactDlg::StoreReactionChoice);
}

TCN2reactDlg::~TCN2reactDlg() = default;

void TCN2reactDlg::SetupWindow()
{
    TCN2Dlg::SetupWindow();
    int& choice = session().calculation.ReactionChoice;
    if (choice == -1)
        choice = session().options.option.Mechanism_Reaction;
    const std::vector<ReactionListEntry> entries =
        ReactionListEntries(CountedBlockOrdinal(CurrentBeamLine(session().lineSetup), nullptr));
    m_reactionList->clear();
    for (const ReactionListEntry& e : entries)
        m_reactionList->addItem(ToQString(e.text));
    const ReactionSelection selection = SelectReactionEntry(choice, static_cast<int>(entries.size()));
    choice = selection.choice;
    m_reactionList->setCurrentIndex(selection.entry);
    entry().Arm(true);
    StoreReactionChoice();
    CheckEntry(0);
}

void TCN2reactDlg::CheckEntry(int force)
{
    if (entry().CheckEnabled())
        TCN2Dlg::CheckEntry(force);
}

void TCN2reactDlg::StoreReactionChoice()
{
    if (!entry().CheckEnabled())
        return;
    session().calculation.ReactionChoice = ReactionChoiceOfEntry(m_reactionList->currentIndex());
}

} // namespace zefo
