/*
 * Compares the current charge-state combination with the optimum and, on acceptance, writes the
 * optimum to the beam line and to the caller's current fragment. SetupWindow fills the texts and
 * starts a one-shot timer that ends in the same acceptAndRepeat as the repeat button and OK.
 * acceptOptimum does the actual change, and refresh redraws both sides from the two fragments and
 * the line. The result reaches the caller only through the result code pointer, which, like both
 * fragments, must outlive the dialog.
 */
#include "selection/ui/TOptChargeShowResultsDlg.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "nucdata/Cproj.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "selection/charge_list.h"
#include "selection/charge_state_optimisation.h"
#include "session/Session.h"
#include "views/ui/TMyButton.h"
#include "views/ui/glyph_pictures.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zefo {

namespace {

// Longest texts shown, in characters of the std::string, for the reaction, the number cells, the
// combinations and the list lines.
constexpr std::size_t kReactionLimit = 100, kNumberLimit = 20, kChargeTextLimit = 200, kListLimit = 50;

QLabel* textCell(QWidget* parent, int id, int width)
{
    auto* label = new QLabel(QStringLiteral(" "), parent);
    SetControlId(label, id);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(width);
    return label;
}

// Cuts the text to the limit: 250 characters with a limit of 200 show the first 200, and a shorter
// text is shown whole. An id without a label is ignored.
void setText(QWidget* dialog, int id, const std::string& text, std::size_t limit)
{
    if (auto* label = FindControl<QLabel>(dialog, id))
        label->setText(ToQString(text.substr(0, limit)));
}

QComboBox* chargeList(QWidget* parent, int id)
{
    auto* list = new QComboBox(parent);
    SetControlId(list, id);
    list->setMinimumContentsLength(18);
    return list;
}

// Runs at each refresh, so the old lines are cleared first; otherwise they would pile up after an
// acceptance.
void fillList(QComboBox* list, const BeamLine& line, const Creglage& fragment)
{
    list->clear();
    for (const std::string& text : ChargeListLines(line, fragment))
        list->addItem(ToQString(text.substr(0, kListLimit)));
    list->setCurrentIndex(0);
}

TMyGlyphButton* button(QWidget* parent, int id, const char* text, int picture, QSize size)
{
    auto* b = new TMyGlyphButton(parent, id, text, 0, 0, size.width(), size.height(), false);
    b->setFixedSize(size);
    b->SetGlyph(GlyphPicture(picture), TMyGlyphButton::kGlyphUp);
    return b;
}

} // namespace

TOptChargeShowResultsDlg::TOptChargeShowResultsDlg(QWidget* parent, Session& session, Creglage& current,
                                                   Creglage& optimum, int* resultCode, double maxRate,
                                                   double thickness, int resourceId)
    : Dialog(parent, resourceId),
      m_session(session),
      m_current(current),
      m_optimum(optimum),
      m_resultCode(resultCode ? resultCode : &m_ownResult),
      m_maxRate(maxRate),
      m_thickness(thickness)
{
    // The missing-value mark on entry asks for automatic use. It is replaced at once by the quit
    // code, so that the mark does not come back as a result. Other entry values stay as they are
    // until something is accepted. With a null pointer the code is the dialog's own 0, and the
    // normal period applies.
    if (*m_resultCode == kMissingValue) {
        m_automatic = true;
        *m_resultCode = kResultQuit;
    }
    setWindowTitle(QStringLiteral("2nd step :  optimum charge state combination"));
    auto* outer = new QVBoxLayout(this);
    // Ties the dialog to the size its layout asks for, so it follows the labels when their texts
    // change and cannot be resized by hand.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(textCell(this, kReactionText, 360));
    auto* numbers = new QGridLayout;
    numbers->addWidget(new QLabel(QStringLiteral("Fragment"), this), 0, 0);
    numbers->addWidget(textCell(this, kNucleusText, 110), 1, 0);
    numbers->addWidget(new QLabel(QStringLiteral("Target (mg/cm2)"), this), 0, 1);
    numbers->addWidget(textCell(this, kThicknessText, 110), 1, 1);
    numbers->addWidget(new QLabel(QStringLiteral("Rate (pps)"), this), 0, 2);
    numbers->addWidget(textCell(this, kRateText, 110), 1, 2);
    outer->addLayout(numbers);

    auto* states = new QGridLayout;
    states->addWidget(new QLabel(QStringLiteral("Current"), this), 0, 0);
    states->addWidget(new QLabel(QStringLiteral("Optimum"), this), 0, 1);
    states->addWidget(textCell(this, kCurrentText, 180), 1, 0);
    states->addWidget(textCell(this, kOptimumText, 180), 1, 1);
    m_currentList = chargeList(this, kCurrentList);
    m_optimumList = chargeList(this, kOptimumList);
    states->addWidget(m_currentList, 2, 0);
    states->addWidget(m_optimumList, 2, 1);
    outer->addLayout(states);

    auto* buttons = new QHBoxLayout;
    // The button's text as the user reads it ("&&" stands for one ampersand in a button caption).
    buttons->addWidget(button(this, kAcceptRepeatButton, "3rd step: Accept & Repeat\noptimum target calculations",
                              kCalculateGlyph, QSize(230, 44)));
    buttons->addStretch(1);
    buttons->addWidget(button(this, kAcceptButton, "Accept", kAcceptGlyph, QSize(90, 44)));
    buttons->addWidget(button(this, IDCANCEL, "Quit", kQuitGlyph, QSize(90, 44)));
    outer->addLayout(buttons);

    m_timer = new QTimer(this);
    // Fires once per start, and only SetupWindow starts it, so an unanswered dialog makes one
    // attempt to accept.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TOptChargeShowResultsDlg::acceptAndRepeat);

    addCommandTable()
        .on(kAcceptRepeatButton, this, &TOptChargeShowResultsDlg::acceptAndRepeat)
        .on(kAcceptButton, [this] { acceptOptimum(); });
}

TOptChargeShowResultsDlg::~TOptChargeShowResultsDlg() = default;

int TOptChargeShowResultsDlg::timerPeriod() const { return m_automatic ? kAutomaticPeriod_ms : kTimerPeriod_ms; }

void TOptChargeShowResultsDlg::SetupWindow()
{
    Dialog::SetupWindow();
    const LineSetup& setup = m_session.lineSetup;
    std::string reaction;
    // A missing projectile or target block just leaves its part out of the text. A beam at 140
    // MeV/u gives its name followed by "(140.0 MeV/u) + ", and the target formula comes after
    // that.
    if (const Cproj* beam = setup.projectile.get())
        reaction = StringPrintf("%s(%.1f MeV/u) + ", beam->Name().c_str(), beam->GetEnergy());
    if (const BLOCK_Cible* target = CurrentBeamLine(m_session.lineSetup).TargetBlock())
        reaction += StringPrintf("%s", target->Material().FormulaText(-1).c_str());
    setText(this, kReactionText, reaction, kReactionLimit);
    setText(this, kNucleusText, m_current.Name(0), kNumberLimit);
    setText(this, kThicknessText, StringPrintf("%.2e", m_thickness), kNumberLimit);
    setText(this, kRateText, StringPrintf("%.2e", m_maxRate), kNumberLimit);
    refresh();
    // Started last, when the texts are in place, so that the countdown begins with a filled
    // dialog.
    m_timer->start(timerPeriod());
}

// Reads everything anew from the two fragments and the line, so it must follow a change to them.
// Accept is disabled while both combinations are equal, as there is nothing left to take over.
void TOptChargeShowResultsDlg::refresh()
{
    m_accepted = m_current.SameChargeStates(m_session.lineSetup.projectile.get(), m_optimum);
    if (auto* accept = FindControl<QWidget>(this, kAcceptButton))
        accept->setEnabled(!m_accepted);
    setText(this, kCurrentText, ChargeStatesText(m_current), kChargeTextLimit);
    setText(this, kOptimumText, ChargeStatesText(m_optimum), kChargeTextLimit);
    const BeamLine& line = CurrentBeamLine(m_session.lineSetup);
    fillList(m_currentList, line, m_current);
    fillList(m_optimumList, line, m_optimum);
}

bool TOptChargeShowResultsDlg::acceptOptimum()
{
    // Stopped before the question below: a message box keeps processing events, and the timer
    // could otherwise start a second acceptance while the user is still answering.
    m_timer->stop();
    // The question is needed only when the option is off and the optimum really differs from the
    // present combination. Answering No returns before the line, the fragment or the result code
    // is touched, and the timer stays stopped, so the dialog then waits for the user.
    if (m_session.options.option.Display_ChargeState != 1
        && !m_current.SameChargeStates(m_session.lineSetup.projectile.get(), m_optimum)) {
        const int answer = MessageBox("Turn on ?!",
                                      "The Charge State option is not turned on!\n\rDo you want to turn that on?",
                                      MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES)
            return false;
        TurnChargeStatesOn(m_session);
    }
    ApplyChargeStateCombination(m_session.options, m_session.lineSetup, m_optimum);
    // What a running optimisation puts back is now this combination.
    BeamLine& line = CurrentBeamLine(m_session.lineSetup);
    // Walks the rigidity blocks from the stripper on and ends at the first one after the Faraday
    // cup, or at the end of the line. Blocks that are not optical are skipped. It has to follow
    // ApplyChargeStateCombination, since it saves the values the blocks have at that moment.
    for (BLOCK* b = NextRigidityBlock(line.StripperAsBlock(), false); b && !IsAfterFaradayCup(b);
         b = NextRigidityBlock(NextEnabledBlock(b), false))
        if (BLOCK_Optic* optic = AsOptic(b))
            SaveBlockValue(*optic);
    *m_resultCode = kResultAccepted;
    // Sent after the line has been set, so that the main window synchronises with the new
    // combination.
    SendToMainWindow(kCmSynchroniseState);
    // Changes the caller's fragment, not a copy. From here on the comparison in refresh and in
    // acceptAndRepeat finds the two equal.
    m_current.Assign(m_optimum);
    refresh();
    return true;
}

void TOptChargeShowResultsDlg::acceptAndRepeat()
{
    // The return value is not needed, because the comparison below decides. After a refusal the
    // fragments still differ, so the dialog stays open with its code unchanged. After an
    // acceptance they match, and code 1 is replaced by 2 before the dialog closes.
    acceptOptimum();
    if (m_current.SameChargeStates(m_session.lineSetup.projectile.get(), m_optimum)) {
        *m_resultCode = kResultRepeat;
        CloseWindow(IDOK);
    }
}

// OK does not close the dialog by itself: it goes the same way as the repeat button and can end
// with the dialog still open.
void TOptChargeShowResultsDlg::CmOk() { acceptAndRepeat(); }

} // namespace zefo
