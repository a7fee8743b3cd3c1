/*
 * Shows a form of radio groups whose real state lives in an editor object, with the buttons as a
 * view of it. A click goes through the command table to an Ev handler, which looks up the checked
 * button, passes its index to m_editor and then redraws from what the editor answers. The flag
 * m_ready guards this loop: handlers do nothing before SetupWindow has run or while Refresh is
 * setting buttons. The caller's record and text are filled only when the dialog is accepted, just
 * before it closes.
 */
#include "calculators/ui/TDecayChannelAnalysisDlg.h"

#include "platform/ui/Artwork.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"
#include "views/ui/TMyButton.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr int kDecayDlgButtonHeight = 28;
// The position in the table is the channel index. "2p" at index 3 gets the id 13311 + 3 = 13314,
// and firstChecked turns that back into 3 for the editor. Reordering the texts alone would
// therefore change what a click selects.
constexpr const char* kDecayDlgChannels[kDecayChoiceChannels] = {"1n", "2n", "1p",      "2p",       "alpha",  "d",
                                                                 "t",  "3He", "Fission", "Break-up", "Initial"};
constexpr const char* kDecayDlgQuantities[kDecayChoiceQuantities] = {"S parent", "S residue", "S evap ",
                                                                     "(So total) evap"};
constexpr const char* kDecayDlgReferences[kDecayChoiceReferences] = {"S parent", "Si total", "Sr total", "So total"};
constexpr const char* kDecayDlgLegend[] = {
    "SE min  =  minimum separation energy",
    "S parent  =  excitation function coming in from the parent nucleus",
    "S residue  =  residue cross section from this channel",
    "S evap  =  decay channel in the daughter nucleus from this parent channel",
    "(So total) evap  =  decay channel into the daughter from all parent incoming channels",
    "Si total  =  sum of all incoming channels (initial cross section included)",
    "Sr total  =  sum of all residue cross sections",
    "So total  =  sum of all outgoing channels",
};

// The fixed size keeps the layout from stretching the button. The glyph is loaded only if its
// bitmap exists; otherwise the button stays as its constructor made it.
TMyGlyphButton* decayDlgGlyphButton(QWidget* parent, int id, const char* text, int glyph)
{
    auto* button = new TMyGlyphButton(parent, id, text, 0, 0, 90, kDecayDlgButtonHeight, id == IDOK);
    button->setFixedSize(90, kDecayDlgButtonHeight);
    if (Artwork::hasBitmap(glyph))
        button->LoadGlyphBitmap(glyph, TMyGlyphButton::kGlyphUp);
    return button;
}

// Ids run on from firstId without gaps, because the handlers rebuild the index by subtracting
// nothing but that base. Cells fill row by row: with 4 columns, index 6 lands in row 1, column 2.
// The texts array must hold at least count entries. Each call makes its own group box, and Qt's
// automatic exclusivity works among buttons of one parent, so a choice in one group leaves the
// other groups alone.
QGroupBox* decayDlgGroup(const char* title, int frameId, int firstId, const char* const* texts, int count,
                         int columns)
{
    auto* group = withId(new QGroupBox(QString::fromUtf8(title)), frameId);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < count; ++i)
        grid->addWidget(withId(new QRadioButton(QString::fromUtf8(texts[i])), firstId + i), i / columns, i % columns);
    return group;
}

} // namespace

TDecayChannelAnalysisDlg::TDecayChannelAnalysisDlg(QWidget* parent, s_decay_channel_choice& stored,
                                                   const short (&switches)[11], s_decay_channel_choice* caller,
                                                   std::string* description, int resource)
    : Dialog(parent, resource), m_editor(stored, switches), m_caller(caller), m_text(description)
{
    setObjectName(QStringLiteral("TDecayChannelAnalysisDlg"));
    setWindowTitle(QStringLiteral(" Decay channel analysis"));
    buildControls();
    // All buttons of a group share one handler, which finds out for itself which button is on.
    // Clicks that arrive before SetupWindow are dropped, since m_ready starts out false.
    CommandTable& table = addCommandTable();
    for (int i = 0; i < kDecayChoiceChannels; ++i)
        table.on(kFirstChannel + i, this, &TDecayChannelAnalysisDlg::EvChannel);
    for (int i = 0; i < kDecayChoiceQuantities; ++i)
        table.on(kFirstQuantity + i, this, &TDecayChannelAnalysisDlg::EvQuantity);
    table.on(kAbsolute, this, &TDecayChannelAnalysisDlg::EvMode).on(kRatio, this, &TDecayChannelAnalysisDlg::EvMode);
    for (int i = 0; i < kDecayChoiceReferences; ++i)
        table.on(kFirstReference + i, this, &TDecayChannelAnalysisDlg::EvReference);
    // Help (9) has no page of its own: the button is shown and does nothing.
    table.on(kHelp, [] {});
}

void TDecayChannelAnalysisDlg::buildControls()
{
    // The light grey of the dialog; static texts in a dark purple on it.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(195, 198, 198));
    colours.setColor(QPalette::WindowText, QColor(50, 0, 50));
    setPalette(colours);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* choices = new QVBoxLayout;
    choices->addWidget(decayDlgGroup("Channels", kChannelFrame, kFirstChannel, kDecayDlgChannels,
                                     kDecayChoiceChannels, 4));
    choices->addWidget(decayDlgGroup("Value (selected channel)", kQuantityFrame, kFirstQuantity, kDecayDlgQuantities,
                                     kDecayChoiceQuantities, 2));
    // The order matters: the first text gets kAbsolute and the second the next id, which must be
    // kRatio (13351 + 1 = 13352).
    const char* const modes[2] = {"Absolute value", "Ratio"};
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(decayDlgGroup("Mode", kModeFrame, kAbsolute, modes, 2, 2));
    modeRow->addWidget(decayDlgGroup("Take ratio to", kReferenceFrame, kFirstReference, kDecayDlgReferences,
                                     kDecayChoiceReferences, 2));
    choices->addLayout(modeRow);
    top->addLayout(choices);

    auto* legend = new QGroupBox(QStringLiteral("Description"));
    auto* legendColumn = new QVBoxLayout(legend);
    auto* picture = withId(new QLabel, kPicture);
    picture->setMinimumSize(120, 60);
    legendColumn->addWidget(picture);
    for (const char* line : kDecayDlgLegend)
        legendColumn->addWidget(new QLabel(QString::fromUtf8(line)));
    legendColumn->addStretch();
    top->addWidget(legend);
    layout->addLayout(top);

    auto* description = withId(new QLabel(QStringLiteral(" ")), kDescription);
    description->setFrameShape(QFrame::Panel);
    description->setFrameShadow(QFrame::Sunken);
    // Room for about 60 average characters is reserved because the text is replaced whenever a
    // choice changes.
    description->setMinimumWidth(description->fontMetrics().averageCharWidth() * 60);
    layout->addWidget(description);
    layout->addWidget(
        new QLabel(QStringLiteral("Fission and Break-up are only output channels;  Init (AA) is only input channel")));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(decayDlgGlyphButton(this, IDOK, "Plot", kGlyphPlot));
    buttons->addWidget(decayDlgGlyphButton(this, IDCANCEL, "Cancel", kGlyphCancel));
    buttons->addWidget(decayDlgGlyphButton(this, kHelp, "Help", kGlyphHelp));
    layout->addLayout(buttons);
}

// The editor is set up first, as Refresh reads both its choice and its button states. The flag is
// raised before Refresh because Refresh puts back whatever value it found.
void TDecayChannelAnalysisDlg::SetupWindow()
{
    m_editor.Setup();
    m_ready = true;
    Refresh();
}

void TDecayChannelAnalysisDlg::Refresh()
{
    // Setting buttons can call the handlers, which would then read a half-updated group. Going
    // from index 5 to 2, button 2 is turned on while 5 is still on until the loop reaches it. The
    // old flag is restored at the end, so a call made before the dialog is ready does not open the
    // guard.
    const bool ready = m_ready;
    m_ready = false;
    const DecayChoiceButtons b = m_editor.Buttons();
    const s_decay_channel_choice& c = m_editor.choice();
    // An id without a control is skipped. If the stored index matches no button, such as -1, the
    // whole group ends up clear.
    const auto set = [this](int id, bool enabled, bool checked) {
        if (auto* button = control<QAbstractButton>(id)) {
            button->setEnabled(enabled);
            // Radio buttons of a group exclude each other only while one of them turns on: clear first.
            button->setAutoExclusive(false);
            button->setChecked(checked);
            // Switched back on so that the user's next click clears the other buttons of the group
            // again.
            button->setAutoExclusive(true);
        }
    };
    for (int i = 0; i < kDecayChoiceChannels; ++i)
        set(kFirstChannel + i, b.channelEnabled[static_cast<std::size_t>(i)], i == c.channel);
    for (int i = 0; i < kDecayChoiceQuantities; ++i)
        set(kFirstQuantity + i, b.quantityEnabled[static_cast<std::size_t>(i)], i == c.quantity);
    set(kAbsolute, true, c.mode == 0);
    set(kRatio, true, c.mode == 1);
    for (int i = 0; i < kDecayChoiceReferences; ++i)
        set(kFirstReference + i, b.referenceEnabled[static_cast<std::size_t>(i)], i == c.reference);
    UpdateDescription();
    m_ready = ready;
}

// Brings the reference group and the description line in step with the editor without touching
// checks or enabled states. The reference choice is visible only while the editor says it applies.
void TDecayChannelAnalysisDlg::UpdateDescription()
{
    const bool ratio = m_editor.Buttons().referenceGroupVisible;
    if (QWidget* frame = control(kReferenceFrame))
        frame->setVisible(ratio);
    for (int i = 0; i < kDecayChoiceReferences; ++i)
        if (QWidget* button = control(kFirstReference + i))
            button->setVisible(ratio);
    SetCellText(this, kDescription, m_editor.Description());
}

int TDecayChannelAnalysisDlg::firstChecked(int first, int count) const
{
    for (int i = 0; i < count; ++i)
        if (IsChecked(this, first + i))
            return i;
    return -1;
}

void TDecayChannelAnalysisDlg::EvChannel()
{
    if (!m_ready)
        return;
    // With no button on, firstChecked gives -1, and that value is passed on as it is.
    m_editor.SetChannel(firstChecked(kFirstChannel, kDecayChoiceChannels));
    // A new channel needs the full Refresh, because the enabled states of the other groups are
    // taken from the editor again. The other handlers only update the description.
    Refresh();
}

void TDecayChannelAnalysisDlg::EvQuantity()
{
    if (!m_ready)
        return;
    m_editor.SetQuantity(firstChecked(kFirstQuantity, kDecayChoiceQuantities));
    UpdateDescription();
}

void TDecayChannelAnalysisDlg::EvMode()
{
    if (!m_ready)
        return;
    // Both mode buttons arrive here, and only kRatio is tested, so anything else counts as
    // absolute (0).
    m_editor.SetMode(IsChecked(this, kRatio) ? 1 : 0);
    UpdateDescription();
}

void TDecayChannelAnalysisDlg::EvReference()
{
    if (!m_ready)
        return;
    m_editor.SetReference(firstChecked(kFirstReference, kDecayChoiceReferences));
    UpdateDescription();
}

void TDecayChannelAnalysisDlg::CmOk()
{
    // The caller's record must be filled before the window closes, since the caller reads it once
    // the modal dialog has returned.
    m_editor.Plot(m_caller, m_text);
    CloseWindow(IDOK);
}

} // namespace zefo
