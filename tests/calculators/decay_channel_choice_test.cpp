// The decay-channel choice: which channels may be chosen, the corrections the output-only and input-only
// channels force, the description, and what reaches the caller.
#include "calculators/decay_channel_choice.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

// The program's default switches: 1n, 1p, alpha, fission and break-up on.
constexpr short kDefaultSwitches[11] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};
constexpr int k1n = 0, k2n = 1, kAlpha = 4, kFission = 8, kBreakup = 9, kInitial = 10;
constexpr int kParent = 0, kResidue = 1, kEvap = 2, kOutTotal = 3;           // quantities
constexpr int kRefParent = 0, kRefIncoming = 1, kRefResidue = 2, kRefOutgoing = 3;   // references

} // namespace

TEST(DecayChannelChoice, StartsAsOneNeutronResidueAbsolute)
{
    const s_decay_channel_choice fresh;
    EXPECT_EQ(fresh, (s_decay_channel_choice{0, 1, 0, 0}));
    EXPECT_EQ(DecayChoiceDescription(fresh), "Current mode:  1n  ->    [ S residue ]");
}

// Each row: the stored choice, the channel the user picks, what the choice becomes and the description.
TEST(DecayChannelChoice, ChannelRulesCorrectQuantityAndReference)
{
    struct Row {
        const char* what;
        s_decay_channel_choice before;
        int channel;
        s_decay_channel_choice after;
        const char* description;
    };
    const Row rows[] = {
        {"fission forces the outgoing total and replaces the parent reference", {k1n, kResidue, 0, kRefParent},
         kFission, {kFission, kOutTotal, 0, kRefOutgoing}, "Current mode:  Fis  ->    [ (So total) evap ]"},
        {"break-up keeps a reference other than the parent", {k1n, kEvap, 1, kRefIncoming}, kBreakup,
         {kBreakup, kOutTotal, 1, kRefIncoming}, "Current mode:  Brkup  ->    [ (So total) evap ] / [ Si total ]"},
        {"initial turns the outgoing total into the parent", {kAlpha, kOutTotal, 1, kRefResidue}, kInitial,
         {kInitial, kParent, 1, kRefResidue}, "Current mode:  Initial CS  ->    [ S parent ] / [ Sr total ]"},
        {"initial keeps another quantity", {k1n, kEvap, 0, kRefParent}, kInitial, {kInitial, kEvap, 0, kRefParent},
         "Current mode:  Initial CS  ->    [ S evap ]"},
        {"a switched-off channel is refused", {kAlpha, kParent, 0, kRefParent}, k2n, {kAlpha, kParent, 0, kRefParent},
         "Current mode:  a  ->    [ S parent ]"},
        {"a particle channel after fission keeps what fission forced", {kFission, kOutTotal, 1, kRefOutgoing}, k1n,
         {k1n, kOutTotal, 1, kRefOutgoing}, "Current mode:  1n  ->    [ (So total) evap ] / [ So total ]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_decay_channel_choice stored = row.before;
        DecayChannelChoiceEditor editor(stored, kDefaultSwitches);
        editor.Setup();
        editor.SetChannel(row.channel);
        EXPECT_EQ(stored, row.after);
        EXPECT_EQ(editor.Description(), row.description);
    }
}

TEST(DecayChannelChoice, OutputAndInputChannelsDisableTheirButtons)
{
    s_decay_channel_choice stored;
    DecayChannelChoiceEditor editor(stored, kDefaultSwitches);
    editor.Setup();

    DecayChoiceButtons b = editor.Buttons();
    EXPECT_EQ(b.channelEnabled, (std::array<bool, 11>{true, false, true, false, true, false, false, false, true, true,
                                                      true}));
    EXPECT_EQ(b.quantityEnabled, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(b.referenceEnabled, (std::array<bool, 4>{true, true, true, true}));

    editor.SetChannel(kFission);
    b = editor.Buttons();
    EXPECT_EQ(b.quantityEnabled, (std::array<bool, 4>{false, false, false, true}));
    EXPECT_EQ(b.referenceEnabled, (std::array<bool, 4>{false, true, true, true}));
    editor.SetQuantity(kParent);   // a disabled button cannot be chosen
    editor.SetReference(kRefParent);
    EXPECT_EQ(stored.quantity, kOutTotal);
    EXPECT_EQ(stored.reference, kRefOutgoing);

    editor.SetChannel(kInitial);
    b = editor.Buttons();
    EXPECT_EQ(b.quantityEnabled, (std::array<bool, 4>{true, true, true, false}));
    EXPECT_EQ(b.referenceEnabled, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(stored.quantity, kParent);
}

TEST(DecayChannelChoice, OpeningMovesASwitchedOffChannelToOneNeutron)
{
    short switches[11] = {1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0};
    s_decay_channel_choice stored{k2n, kEvap, 1, kRefIncoming};
    {
        DecayChannelChoiceEditor editor(stored, switches);
        editor.Setup();
        EXPECT_EQ(stored.channel, k2n);   // still on
    }
    switches[k2n] = 0;
    DecayChannelChoiceEditor editor(stored, switches);
    EXPECT_FALSE(editor.ready());
    editor.SetChannel(kAlpha);   // before the opening nothing is taken
    EXPECT_EQ(stored.channel, k2n);
    editor.Setup();
    EXPECT_TRUE(editor.ready());
    EXPECT_EQ(stored, (s_decay_channel_choice{k1n, kEvap, 1, kRefIncoming}));

    // The initial channel has no switch: it survives every opening, also with all switches off.
    const short none[11] = {};
    s_decay_channel_choice initial{kInitial, kResidue, 0, kRefParent};
    DecayChannelChoiceEditor(initial, none).Setup();
    EXPECT_EQ(initial.channel, kInitial);
}

TEST(DecayChannelChoice, AbsoluteModeHidesTheKeptReference)
{
    s_decay_channel_choice stored{k1n, kParent, 1, kRefResidue};
    DecayChannelChoiceEditor editor(stored, kDefaultSwitches);
    editor.Setup();
    EXPECT_TRUE(editor.Buttons().referenceGroupVisible);
    EXPECT_EQ(editor.Description(), "Current mode:  1n  ->    [ S parent ] / [ Sr total ]");

    editor.SetMode(0);
    EXPECT_FALSE(editor.Buttons().referenceGroupVisible);
    EXPECT_EQ(editor.Description(), "Current mode:  1n  ->    [ S parent ]");
    EXPECT_EQ(stored.reference, kRefResidue);

    editor.SetMode(1);
    EXPECT_TRUE(editor.Buttons().referenceGroupVisible);
    EXPECT_EQ(stored.reference, kRefResidue);
    editor.SetMode(7);   // not a mode
    EXPECT_EQ(stored.mode, 1);
}

// Only Plot reaches the caller; the program's choice keeps every change, also one that was not plotted.
TEST(DecayChannelChoice, PlotCopiesToTheCallerAndTheStoredChoiceKeepsChanges)
{
    s_decay_channel_choice stored;
    s_decay_channel_choice caller{kAlpha, kEvap, 1, kRefIncoming};
    std::string text = "untouched";
    {
        DecayChannelChoiceEditor editor(stored, kDefaultSwitches);
        editor.Setup();
        editor.SetChannel(kFission);
        // Cancel: the editor goes without Plot.
    }
    EXPECT_EQ(caller, (s_decay_channel_choice{kAlpha, kEvap, 1, kRefIncoming}));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(stored.channel, kFission);

    DecayChannelChoiceEditor editor(stored, kDefaultSwitches);
    editor.Setup();
    editor.SetMode(1);
    editor.Plot(&caller, &text);
    EXPECT_EQ(caller, (s_decay_channel_choice{kFission, kOutTotal, 1, kRefOutgoing}));
    EXPECT_EQ(text, "Current mode:  Fis  ->    [ (So total) evap ] / [ So total ]");
    editor.Plot(nullptr, nullptr);   // a caller without record or text
}

// A stored choice from outside the dialog's ranges opens on the nearest values.
TEST(DecayChannelChoice, OpeningClampsValuesOutOfRange)
{
    s_decay_channel_choice stored{42, -3, 5, 9};
    DecayChannelChoiceEditor editor(stored, kDefaultSwitches);
    editor.Setup();
    EXPECT_EQ(stored, (s_decay_channel_choice{k1n, kParent, 0, kRefOutgoing}));
    EXPECT_LT(editor.Description().size(), static_cast<std::size_t>(kDecayChoiceDescriptionLength));
}
