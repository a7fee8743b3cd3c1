#pragma once
// The reaction characteristics of the complete fusion of the projectile with the target's first element:
// the static table (24300, modeless, owning the reaction made when it opens), the table at a chosen beam
// energy (24301) and the radii of one participant (24302), both modal on the opener's reaction. The
// participant's "Database" makes that nucleus, fully stripped, the current fragment and shows it in the
// isotope database.
#include "platform/ui/Dialog.h"

#include <memory>
#include <vector>

namespace zefo {

class Participant;
class ReactionNew;
class Session;
struct ValueCell;

// Each cell's text into the dialog's control of its id.
void ShowValueCells(QWidget* dialog, const std::vector<ValueCell>& cells);

// The reaction of the session's projectile, at its energy, on the first element of the target block's
// material (the session's reaction partners when the line has no target block or beam).
std::unique_ptr<ReactionNew> SessionReaction(Session& session);

class T_REACTION_CHARACTERISTICS_Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 24300;

    // The reaction of the session's projectile, at its energy, on the target block's material.
    T_REACTION_CHARACTERISTICS_Dlg(QWidget* parent, Session& session);
    // The reaction given (for the dialogs that have one ready).
    T_REACTION_CHARACTERISTICS_Dlg(QWidget* parent, Session& session, std::unique_ptr<ReactionNew> reaction);
    ~T_REACTION_CHARACTERISTICS_Dlg() override;

    const ReactionNew& Reaction() const { return *m_reaction; }
    // The energy table of the last "Show characteristics", while it is open (tests).
    Dialog* EnergyDialog() const { return m_energyDialog; }

protected:
    void SetupWindow() override;
    // Enter: the same as "Show characteristics for particle energy".
    void CmOk() override { ShowForEnergy(); }

private:
    void ShowForEnergy();
    void OpenParticipant(Participant& participant);

    Session& m_session;   // not owned
    std::unique_ptr<ReactionNew> m_reaction;
    Dialog* m_energyDialog = nullptr;
};

class T_RCE_Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 24301;
    // reaction: the opener's, at the energy to show (not owned).
    T_RCE_Dlg(QWidget* parent, Session& session, ReactionNew& reaction);
    // A reaction of its own (opened by itself, from the dialog registry).
    T_RCE_Dlg(QWidget* parent, Session& session, std::unique_ptr<ReactionNew> reaction);
    ~T_RCE_Dlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override {}

private:
    T_RCE_Dlg(QWidget* parent, Session& session, ReactionNew* shown, std::unique_ptr<ReactionNew>&& owned);

    Session& m_session;                     // not owned
    std::unique_ptr<ReactionNew> m_owned;   // null when shown is the opener's
    ReactionNew& m_reaction;
};

class TParticipant_Dlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 24302;
    // participant: one nucleus of the opener's reaction (not owned).
    TParticipant_Dlg(QWidget* parent, Session& session, Participant& participant);
    // A participant of its own (opened by itself, from the dialog registry).
    TParticipant_Dlg(QWidget* parent, Session& session, std::unique_ptr<Participant> participant);
    ~TParticipant_Dlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override {}

private:
    TParticipant_Dlg(QWidget* parent, Session& session, Participant* shown, std::unique_ptr<Participant>&& owned);
    void OpenDatabase();

    Session& m_session;                     // not owned
    std::unique_ptr<Participant> m_owned;   // null when shown is the opener's
    Participant& m_participant;
};

} // namespace zefo
