// The prefragment, evaporation and excitation settings edit the option records and the line set-up they are
// handed, never those of the installed session: a second document (here a second session) keeps its own.
// Cancel and the close box leave the given records as they were; OK writes the change into them.
#include "dialogs/mechanism/ui/TApfDlg.h"
#include "dialogs/mechanism/ui/TApfExDlg.h"

#include "dialogs/mechanism/ApfDialogModel.h"
#include "dialogs/mechanism/ExcitationModels.h"
#include "nucdata/Creglage.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucleus_dialog_fixture.h"
#include "options/Options.h"
#include "press_button.h"
#include "reaction_fixture.h"
#include "reactions/prefragment/Fireball.h"

#include <QComboBox>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <string>

using namespace zefo;
using test::press;
using test::typeOver;

namespace {

// What the two dialogs may write: the [Evaporation] settings kept for Cancel, the OK-only dimension, the
// fireball settings (written as typed), the excitation working values (OK only) and the selected fragment.
struct EditedRecords {
    ApfKeptSettings evaporation;
    int dimension = 0;
    FireballParameters fireball;
    ExcitationWorkingValues working;
    int fragmentZ = 0, fragmentA = 0;
    bool operator==(const EditedRecords&) const = default;
};

EditedRecords editedRecordsOf(Session& s)
{
    const Creglage& fragment = SelectedFragment(s.lineSetup);
    return {KeepApfSettings(s.options), s.options.values.Evaporation_NPevaporation,
            FireballParametersFromOptions(s.options.values), ExcitationWorkingValuesFrom(s.options.values),
            fragment.GetZ(), fragment.GetA()};
}

enum class Ending { CancelButton, CloseBox, Ok };

class GivenRecordsTest : public test::NucleusDialogTest {
protected:
    void SetUp() override
    {
        test::NucleusDialogTest::SetUp();
        BuildGlobalState(given, LineAtStart::PermanentBlocksOnly);
        InitStartupTables(given);
        SelectedFragment(given.lineSetup).AssignFullyStripped(Celement(50, 82, 0, 50));   // 132Sn
        given.options.values.Evaporation_Mode_manual = 1;      // the odd-even cells are open
        given.options.values.Evaporation_ProtectedChannels = 0;
    }

    std::unique_ptr<Dialog> openApf()
    {
        auto dlg = std::make_unique<TApfDlg>(nullptr, given.options, given.lineSetup, nucleus, 10, &result,
                                             false, TApfDlg::Services{});
        dlg->show();
        return dlg;
    }
    std::unique_ptr<Dialog> openExcitation()
    {
        TApfExDlg::Services services;
        services.userFireball = &fireball;
        services.partners = [] { return CurrentReactionPartners(); };
        services.reactionText = "48Ca + Be";
        auto dlg = std::make_unique<TApfExDlg>(nullptr, given.options, given.lineSetup, nucleus, 10, &result,
                                               services);
        dlg->show();
        return dlg;
    }

    struct Case {
        const char* name;
        std::function<std::unique_ptr<Dialog>(GivenRecordsTest&)> open;
        std::function<void(Dialog&)> change;   // one live setting and one written by OK
        std::function<void(const EditedRecords& before, const EditedRecords& after)> expectWritten;
    };
    static std::vector<Case> cases()
    {
        return {
            {"prefragment and evaporation", [](GivenRecordsTest& t) { return t.openApf(); },
             [](Dialog& d) {
                 typeOver(d, TApfDlg::kDeltaEvaporation, "10");
                 d.control<QComboBox>(TApfDlg::kDimension)->setCurrentIndex(4);
             },
             [](const EditedRecords& before, const EditedRecords& after) {
                 EXPECT_EQ(after.evaporation.deltaOddEven, 10.0);
                 EXPECT_NE(after.dimension, before.dimension);
                 EXPECT_EQ(after.fragmentZ, before.fragmentZ);   // OK never applies the typed nucleus
             }},
            {"excitation energy", [](GivenRecordsTest& t) { return t.openExcitation(); },
             [](Dialog& d) {
                 press(d, TApfExDlg::kFirstModel);   // model A unlocks its cells
                 typeOver(d, TApfExDlg::kGamma, "1.5");
                 press(d, TApfExDlg::kFirstModel + 1);   // model B unlocks the hole depth
                 typeOver(d, TApfExDlg::kHoleDepth, "33");
             },
             [](const EditedRecords&, const EditedRecords& after) {
                 // The nucleus of an accepted OK becomes the given line's fragment.
                 EXPECT_EQ(after.fragmentZ, 20);
                 EXPECT_EQ(after.fragmentA, 48);
                 EXPECT_EQ(after.fireball.gammaSurface, 1.5);
                 EXPECT_EQ(after.working.holeDepth_MeV, 33.0);
                 EXPECT_EQ(after.working.model, 1);
             }},
        };
    }

    test::ReactionInForce reaction{state(), 20, 28, 140.0, 4};
    Session given;
    Fireball fireball{FireballParameters{}};
    Celement nucleus{20, 28, 0, 1};   // 48Ca
    int result = -1;
};

TEST_F(GivenRecordsTest, CancelAndTheCloseBoxLeaveTheGivenRecordsOkWritesThemTheInstalledSessionNever)
{
    for (const Case& c : cases()) {
        for (const Ending ending : {Ending::CancelButton, Ending::CloseBox, Ending::Ok}) {
            SCOPED_TRACE(std::string(c.name) + " ending " + std::to_string(static_cast<int>(ending)));
            const EditedRecords before = editedRecordsOf(given);
            const EditedRecords installedBefore = editedRecordsOf(state());
            {
                std::unique_ptr<Dialog> dlg = c.open(*this);
                c.change(*dlg);
                switch (ending) {
                case Ending::CancelButton: test::click(*dlg, IDCANCEL); break;
                case Ending::CloseBox: dlg->close(); break;
                case Ending::Ok: test::click(*dlg, IDOK); break;
                }
                EXPECT_FALSE(dlg->isVisible());
            }
            const EditedRecords after = editedRecordsOf(given);
            if (ending == Ending::Ok)
                c.expectWritten(before, after);
            else
                EXPECT_TRUE(after == before) << "the given records changed without OK";
            EXPECT_TRUE(editedRecordsOf(state()) == installedBefore)
                << "the installed session's records changed";
        }
    }
}

} // namespace
