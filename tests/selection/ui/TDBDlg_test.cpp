// The isotope database dialog as the user meets it, on a writable copy of the installed isotope table:
// browsing, the half-life cell rules of Save, appending a record, the user's mass-excess values with the
// question before leaving an unsaved one, Find through the main window and the calculations dialog.
#include "nucdata/nuclear_data_in_force.h"
#include "selection/ui/TDBDlg.h"

#include "app/dialog_registrations.h"
#include "isotope_table_fixture.h"
#include "nucdata/Creglage.h"
#include "nucdata/isotope_database.h"
#include "nucdata/s_mass.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "selection/IsotopeTableRecord.h"
#include "selection/ui/TDBcalculDlg.h"
#include "selection/ui/TDBuserDlg.h"
#include "selection/ui/TDatabaseAboutDlg.h"
#include "support/built_help.h"
#include "support/screenshot.h"
#include "views/ui/TListWin.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace zefo;

namespace {

using M = IsotopeDatabaseModel;

// The main window as the dialog meets it: 209 (choose a nucleus) makes the prepared nucleus current.
class ChoosingWindow : public QObject, public CommandTarget {
public:
    explicit ChoosingWindow(Creglage& current) : CommandTarget(this), m_current(current)
    {
        addCommandTable().onRange(0, 65535, [this](int id) {
            log.push_back(id);
            if (id == TDBDlg::kCmChooseNucleus && choice)
                m_current.AssignFullyStripped(*choice);
        });
    }
    std::vector<int> log;
    std::optional<Celement> choice;

private:
    Creglage& m_current;
};

class TDBDlgTest : public ::testing::Test {
protected:
    TDBDlgTest()
    {
        t.session.state().options.paths.userFolder = t.dir.path().string() + "/";
        SetMainCommandWindow(&main);
    }
    ~TDBDlgTest() override
    {
        SetMainCommandWindow(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != dlg.get() && w->isVisible())
                w->close();
    }

    TDBDlg& open(int Z, int N)
    {
        current = Creglage(t.session.state().options.option, Z, N, Z);
        dlg = std::make_unique<TDBDlg>(nullptr, t.nuclear(), t.session.state().options.paths, current);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return *dlg;
    }
    std::string text(int id) const { return CellText(dlg.get(), id); }
    bool enabled(int id) const { return FindControl(dlg.get(), id)->isEnabled(); }
    bool shown(int id) const { return FindControl(dlg.get(), id)->isVisible(); }
    void click(int id)
    {
        QWidget* button = FindControl(dlg.get(), id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void type(int id, const char* value)
    {
        auto* cell = FindControl<QLineEdit>(dlg.get(), id);
        ASSERT_NE(cell, nullptr) << id;
        cell->setFocus();
        cell->selectAll();
        if (*value)
            QTest::keyClicks(cell, value);
        else
            QTest::keyClick(cell, Qt::Key_Delete);
    }
    void choose(int id, int index)
    {
        auto* combo = FindControl<QComboBox>(dlg.get(), id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    std::string unitShown() const { return FindControl<QComboBox>(dlg.get(), M::kUnit)->currentText().toStdString(); }
    IsotopeRecordTexts recordOf(int Z, int N)
    {
        EXPECT_TRUE(FindIsotopeRecord(Celement(Z, N, Z, 0)));
        return ReadIsotopeRecord(t.table());
    }

    test::IsotopeTableFixture t;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    Creglage current{t.session.state().options.option, 82, 126, 82};
    ChoosingWindow main{current};
    std::unique_ptr<TDBDlg> dlg;
};

TEST_F(TDBDlgTest, ShowsTheRecordOfLead208)
{
    open(82, 126);
    EXPECT_EQ(text(M::kKey), "82126");
    EXPECT_EQ(text(M::kA), "208");
    EXPECT_EQ(text(M::kSymbol), "Pb");
    EXPECT_EQ(text(M::kElementName), "Lead");
    EXPECT_EQ(text(M::kMassExcess), "-21.748519");
    EXPECT_EQ(unitShown(), "stable");
    EXPECT_EQ(text(M::kHalfLifeLabel), "Abundance,%");
    EXPECT_FALSE(shown(M::kHalfLifeError));   // an abundance has no error cell
    EXPECT_EQ(text(M::kCalcTotal), "stable");
    EXPECT_EQ(text(M::kCalcBeta), " ");     // both beta-decay energies are negative
    EXPECT_EQ(text(M::kCalcProton), " ");   // bound to proton emission
    EXPECT_EQ(text(M::kRecordNumber), std::to_string(t.table().recordNumber));
    // A writable table with the record shown: Save; never Delete in the database view, no Add.
    EXPECT_TRUE(enabled(M::CM_SAVE));
    EXPECT_FALSE(enabled(M::CM_ADD));
    EXPECT_FALSE(enabled(M::CM_DELETE));
    EXPECT_TRUE(enabled(M::CM_STRUCTURE));
    // The table's one error of the mass excess and the binding energy shows in both rows (saved from the
    // binding-energy row; the mass-excess row only reads).
    EXPECT_TRUE(shown(M::kMassError));
    EXPECT_EQ(text(M::kMassError), text(M::kBindingError));
    EXPECT_TRUE(FindControl<QLineEdit>(dlg.get(), M::kMassError)->isReadOnly());
}

// What the viewer showed wrong for 42S and 48Ca: the mass-excess error left empty, the table named after
// the wrong evaluation, raw markup in the half-life captions, and a decay half-life for a stable nucleus.
TEST_F(TDBDlgTest, TheValuesAndCaptionsSayWhatTheTableHolds)
{
    struct Row {
        int Z, N;
        const char* betaHalfLife;   // "beta decay, s"
        const char* alphaHalfLife;
    };
    const Row rows[] = {
        {20, 28, " ", " "},   // 48Ca: stable (its Q beta- is positive, but no decay is seen)
        {16, 26, nullptr, " "},   // 42S: beta- decay, 1.016 s in the table
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Z * 1000 + row.N);
        open(row.Z, row.N);
        EXPECT_EQ(FindControl<QComboBox>(dlg.get(), M::kSource)->itemText(0), "0 - AME2020 (database)");
        EXPECT_FALSE(text(M::kMassError).empty());
        EXPECT_NE(text(M::kMassError), " ");
        EXPECT_EQ(text(M::kMassError), text(M::kBindingError));
        if (row.betaHalfLife) {
            EXPECT_EQ(text(M::kCalcBeta), row.betaHalfLife);
        } else {
            EXPECT_GT(std::stod(text(M::kCalcBeta)), 0.0);
        }
        EXPECT_EQ(text(M::kCalcAlpha), row.alphaHalfLife);
    }
    // The captions draw T with the subscript 1/2, as the plots draw their lowered text.
    open(16, 26);
    auto* label = FindControl<QLabel>(dlg.get(), M::kHalfLifeLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    EXPECT_EQ(label->text(), "T<sub>1/2</sub>");
    auto* errorLabel = FindControl<QLabel>(dlg.get(), M::kHalfLifeErrorLabel);
    EXPECT_EQ(errorLabel->text(), "dT<sub>1/2</sub>");
    // Rendered, the caption is narrower than its markup would be: no braces, no underscore drawn.
    const QImage shot = test::Screenshot(*dlg, "database_42S");
    ASSERT_FALSE(shot.isNull());
    EXPECT_LT(label->sizeHint().width(), QFontMetrics(label->font()).horizontalAdvance("T_{1/2}"));
}

TEST_F(TDBDlgTest, CalculatedHalfLivesFromTheDatabase)
{
    // NUBASE2020 (Chin. Phys. C 45 (2021) 030001): 14C 5.70(3) ky, 212Po 294.3 ns,
    // 8Be 81.9 as; the table holds them in their units, shown in seconds ("%.2e": 1 % tolerance).
    const struct { int Z, N; double halfLife_s; } rows[] = {
        {6, 8, 5.70e3 * 3.154e7}, {84, 128, 294.3e-9}, {4, 4, 81.9e-18},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Z * 1000 + row.N);
        open(row.Z, row.N);
        EXPECT_NEAR(std::stod(text(M::kCalcTotal)), row.halfLife_s, 0.01 * row.halfLife_s);
    }
}

TEST_F(TDBDlgTest, StepsStopAtTheBoundsButStillRefresh)
{
    const std::string last = std::to_string(t.table().recordCount);
    const struct {
        const char* what; int Z, N, button; const char* key; std::string record;
    } rows[] = {
        {"previous on record 1", 0, 1, M::CM_PREVIOUS, "1", "1"},   // (opened on 1H, see below)
        {"next on the last record", 118, 177, M::CM_NEXT, "118177", last},
        {"Z+ at the last element, Z = 120", 120, 300, M::CM_Z_PLUS, "120300", " "},
        {"N- at N = 0", 1, 0, M::CM_N_MINUS, "1000", "2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.Z == 0) {
            open(1, 0);   // the record after the neutron's: one step back reaches record 1
            click(M::CM_PREVIOUS);
        } else {
            open(row.Z, row.N);
        }
        const std::string shownBefore = text(M::kS2n);
        type(M::kS2n, "12");   // an edit the refresh must replace
        click(row.button);
        EXPECT_EQ(text(M::kKey), row.key);
        EXPECT_EQ(text(M::kZ), std::to_string(row.Z));
        EXPECT_EQ(text(M::kN), std::to_string(row.N));
        EXPECT_EQ(text(M::kRecordNumber), row.record);
        EXPECT_EQ(text(M::kS2n), shownBefore);
    }
}

TEST_F(TDBDlgTest, RecordStepsFollowTheTable)
{
    open(82, 126);
    const int record = t.table().recordNumber;
    click(M::CM_NEXT);
    EXPECT_EQ(text(M::kRecordNumber), std::to_string(record + 1));
    EXPECT_EQ(text(M::kKey), recordOf(82, 127)[kFieldKey]);
    EXPECT_EQ(text(M::kA), "209");   // A and Z follow the record, not only N
    click(M::CM_Z_PLUS);
    EXPECT_EQ(text(M::kKey), "83127");
    EXPECT_EQ(text(M::kElementName), "Bismuth");
}

TEST_F(TDBDlgTest, RefusedSavesWriteNothing)
{
    const char* const abundance = "Abunndance should be\nmore than 0, and less\nor equal 100%";
    const struct { const char* what; int unit; const char* value; const char* message; } rows[] = {
        {"no abundance", 18, "0", abundance},
        {"above 100 %", 18, "100.5", abundance},
        {"exponent in seconds", 8, "1e-3", "T_1/2 cell contains wrong symbols!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        hooks.messages.clear();
        open(82, 126);
        choose(M::kUnit, row.unit);
        type(M::kHalfLife, row.value);
        const std::string before = test::ReadFile(t.file);
        click(M::CM_SAVE);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Check abundance cell!");
        EXPECT_EQ(hooks.messages[0].text, row.message);
        EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_TRUE(test::ReadFile(t.file) == before) << "the table changed";
        EXPECT_EQ(text(M::kHalfLife), row.value);   // the typed text stays
    }
    // 100 % is accepted and written.
    hooks.messages.clear();
    open(82, 126);
    type(M::kHalfLife, "100");
    click(M::CM_SAVE);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(recordOf(82, 126)[kFieldHalfLife], "100");
}

TEST_F(TDBDlgTest, PrivateTextsAndUnknownUnitsSurviveRewrites)
{
    const IsotopeRecordTexts original = recordOf(82, 126);
    open(82, 126);
    choose(M::kUnit, kUnitPrivate);
    EXPECT_EQ(text(M::kHalfLifeLabel), "Private string");
    EXPECT_EQ(text(M::kHalfLifeErrorLabel), "comment");
    type(M::kHalfLife, "my  own   val");
    type(M::kHalfLifeError, "see  log");
    for (int save = 0; save < 3; ++save)
        click(M::CM_SAVE);
    EXPECT_TRUE(hooks.messages.empty());

    // Reopened: the texts without their "*", inner blanks kept; the file holds them with it.
    d_close(t.table());
    ASSERT_EQ(d_open(t.table()), kDbfOk);
    open(82, 126);
    EXPECT_EQ(unitShown(), "private");
    EXPECT_EQ(text(M::kHalfLife), "my  own   va");   // as stored: 12 characters
    EXPECT_EQ(text(M::kHalfLifeError), "see  log");
    const IsotopeRecordTexts record = recordOf(82, 126);
    EXPECT_EQ(record[kFieldHalfLife], "*my  own   va");   // "*" and 12 characters
    EXPECT_EQ(record[kFieldHalfLifeError], "*see  log");
    EXPECT_EQ(record[kFieldBetaQ], original[kFieldBetaQ]);
    EXPECT_EQ(record[kFieldBetaQError], original[kFieldBetaQError]);

    // A unit in other letters is no unit: shown and saved as "unknown", the error kept as read.
    IsotopeRecordTexts texts = record;
    texts[kFieldUnit] = "SEC";
    texts[kFieldHalfLife] = "12";
    texts[kFieldHalfLifeError] = "3";
    ASSERT_TRUE(FindIsotopeRecord(Celement(82, 126, 82, 0)));
    ASSERT_TRUE(RewriteIsotopeRecord(t.table(), texts));
    open(82, 126);
    EXPECT_EQ(unitShown(), "unknown");
    EXPECT_FALSE(enabled(M::kHalfLife));
    EXPECT_FALSE(enabled(M::kHalfLifeError));
    click(M::CM_SAVE);
    EXPECT_EQ(recordOf(82, 126)[kFieldUnit], "unknown");
    EXPECT_EQ(recordOf(82, 126)[kFieldHalfLife], "*");
    EXPECT_EQ(recordOf(82, 126)[kFieldHalfLifeError], "3");
}

TEST_F(TDBDlgTest, NucleusWithoutRecordOffersAddOnly)
{
    ASSERT_FALSE(FindIsotopeRecord(Celement(82, 160, 82, 0)));
    TDBDlg& d = open(82, 160);
    for (int id : {M::kHalfLife, M::kMassExcess, M::kS1p, M::kBindingError, M::kS1p - M::kErrorOffset}) {
        EXPECT_EQ(text(id), "Absent!") << id;
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_EQ(unitShown(), "unknown");
    EXPECT_TRUE(enabled(M::CM_ADD));
    EXPECT_FALSE(enabled(M::CM_SAVE));
    EXPECT_FALSE(enabled(M::CM_DELETE));
    EXPECT_FALSE(enabled(M::kUnit));

    // As drawn: laid out on the grey face, the disabled value cells grey with their "Absent!" in them.
    const QImage shot = test::Screenshot(d, "isotope-database-absent");
    ASSERT_GT(shot.width(), 400);
    ASSERT_GT(shot.height(), 300);
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(195, 198, 198));
    const QColor disabledCell(215, 215, 215);
    for (int id : {M::kMassExcess, M::kS1p}) {
        QWidget* cell = FindControl(&d, id);
        const QRect area(cell->mapTo(&d, QPoint(0, 0)), cell->size());
        const QPoint blank(area.right() - 6, area.center().y());   // right of the left-aligned text
        EXPECT_EQ(shot.pixelColor(blank), disabledCell) << id;
        EXPECT_GT(test::InkIn(shot, area.adjusted(3, 3, -3, -3), disabledCell), 20) << id;
    }
    QWidget* add = FindControl(&d, M::CM_ADD);
    EXPECT_GT(test::InkIn(shot, QRect(add->mapTo(&d, QPoint(0, 0)), add->size()), QColor(195, 198, 198)), 50);

    // Appending makes the record: half-life 0 in "ky", every value unknown, and the table sorted.
    const int count = t.table().recordCount;
    click(M::CM_ADD);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(t.table().recordCount, count + 1);
    EXPECT_EQ(text(M::kHalfLife), "0");
    EXPECT_EQ(unitShown(), "ky");
    EXPECT_EQ(text(M::kMassExcess), "*");
    EXPECT_EQ(text(M::kS1p - M::kErrorOffset), "*");
    EXPECT_FALSE(enabled(M::CM_ADD));
    EXPECT_TRUE(enabled(M::CM_SAVE));
    EXPECT_TRUE(FindIsotopeRecord(Celement(82, 126, 82, 0)));
}

TEST_F(TDBDlgTest, ReadOnlyTableOffersNeitherSaveNorAdd)
{
    test::IsotopeTableFixture readOnly(true);
    current = Creglage(t.session.state().options.option, 82, 160, 82);
    TDBDlg d(nullptr, readOnly.nuclear(), readOnly.session.state().options.paths, current);
    d.show();
    EXPECT_FALSE(FindControl(&d, M::CM_ADD)->isEnabled());
    EXPECT_FALSE(FindControl(&d, M::CM_SAVE)->isEnabled());
}

TEST_F(TDBDlgTest, UserValueAskedForBeforeLeavingTheNucleus)
{
    const auto userFile = t.UseUserFileHere();
    s_mass& mass = *t.nuclear().mass;
    open(82, 126);
    choose(M::kSource, M::kUserView);
    ASSERT_EQ(dlg->model().view(), M::kUserView);
    EXPECT_FALSE(shown(M::kHalfLife));
    EXPECT_FALSE(shown(M::CM_NEXT));
    EXPECT_FALSE(enabled(M::CM_STRUCTURE));
    const std::string keptText = text(M::kMassExcess);
    EXPECT_EQ(keptText, "-21.7485");
    double keptError = 0.0;
    const double kept = mass.TableMassExcess(208, 82, keptError, 2);
    const int keptFlag = mass.TableFlag(208, 82, 2);

    type(M::kMassExcess, "-20.5");
    EXPECT_TRUE(dlg->model().modified());
    double error = 0.0;
    EXPECT_DOUBLE_EQ(mass.TableMassExcess(208, 82, error, 2), -20.5);   // in the table at once
    EXPECT_EQ(mass.TableFlag(208, 82, 2), 1);

    // Cancel keeps the nucleus and the typed value.
    hooks.answers = {IDCANCEL, IDNO, IDYES};
    click(M::CM_Z_PLUS);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "ME value has been changed!");
    EXPECT_EQ(hooks.messages[0].text, "Do you want to save the new value in User's ME file?");
    EXPECT_EQ(hooks.messages[0].style, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(text(M::kZ), "82");
    EXPECT_EQ(text(M::kMassExcess), "-20.5");

    // No: on to Z = 83, and 208Pb has its value, error and mark of before again; the file is untouched.
    const std::string fileBefore = test::ReadFile(userFile);
    click(M::CM_Z_PLUS);
    EXPECT_EQ(text(M::kZ), "83");
    EXPECT_DOUBLE_EQ(mass.TableMassExcess(208, 82, error, 2), kept);
    EXPECT_DOUBLE_EQ(error, keptError);
    EXPECT_EQ(mass.TableFlag(208, 82, 2), keptFlag);
    EXPECT_TRUE(test::ReadFile(userFile) == fileBefore);
    click(M::CM_Z_MINUS);
    EXPECT_EQ(text(M::kMassExcess), keptText);

    // Yes writes the file before moving on.
    type(M::kMassExcess, "-20.25");
    click(M::CM_N_PLUS);
    EXPECT_EQ(text(M::kN), "127");
    EXPECT_NE(test::ReadFile(userFile).find("82126 -2.025"), std::string::npos);   // (written in MeV, scientific)

    // Cancel also keeps the view when the source list is changed.
    type(M::kMassExcess, "-19.0");
    hooks.answers.push_back(IDCANCEL);
    choose(M::kSource, M::kDatabaseView);
    EXPECT_EQ(dlg->model().view(), M::kUserView);
    EXPECT_EQ(FindControl<QComboBox>(dlg.get(), M::kSource)->currentIndex(), M::kUserView);
    EXPECT_EQ(text(M::kMassExcess), "-19.0");
}

TEST_F(TDBDlgTest, UserValueAddedAndDeleted)
{
    t.UseUserFileHere();
    s_mass& mass = *t.nuclear().mass;
    open(82, 160);   // no measured mass: a calculated value, no user value yet
    choose(M::kSource, M::kUserView);
    EXPECT_FALSE(dlg->model().userValueExists());
    EXPECT_TRUE(enabled(M::CM_ADD));
    EXPECT_FALSE(enabled(M::CM_DELETE));
    EXPECT_EQ(text(M::kNote), "LDM calculation.\nClick \"add record\" to put it in ME file");

    type(M::kMassExcess, "55.5");
    type(M::kMassError, "");
    click(M::CM_ADD);
    EXPECT_TRUE(dlg->model().userValueExists());
    EXPECT_FALSE(dlg->model().modified());
    EXPECT_EQ(text(M::kNote), "Data from User's ME file");
    EXPECT_TRUE(enabled(M::CM_DELETE));
    double error = 0.0;
    EXPECT_DOUBLE_EQ(mass.TableMassExcess(242, 82, error, 2), 55.5);
    EXPECT_TRUE(IsMissing(error));   // a blank error cell is an unknown error, not an exact value

    click(M::CM_DELETE);
    EXPECT_FALSE(dlg->model().userValueExists());
    EXPECT_EQ(mass.TableFlag(242, 82, 2), 0);
}

TEST_F(TDBDlgTest, FindAsksTheMainWindowAndShowsTheChoice)
{
    open(82, 126);
    main.choice = Celement(50, 82, 50, 0);
    click(M::CM_FIND);
    ASSERT_FALSE(main.log.empty());
    EXPECT_EQ(main.log.back(), TDBDlg::kCmChooseNucleus);
    EXPECT_EQ(text(M::kKey), "50082");
    EXPECT_EQ(text(M::kElementName), "Tin");
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(TDBDlgTest, DiscoveryAndStructureOpenWhatTheyName)
{
    open(50, 82);
    click(M::CM_DISCOVERY);
    ASSERT_FALSE(main.log.empty());
    EXPECT_EQ(main.log.back(), TDBDlg::kCmDiscoveryDocument);
    EXPECT_EQ(current.GetCode(), 50082);   // the document is that of the nucleus shown

    // The field list is written to the user's folder and shown in a text window of the dialog.
    click(M::CM_STRUCTURE);
    auto* list = dlg->findChild<TListWin*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(std::filesystem::exists(t.dir / "zefodbf.lst"));
    EXPECT_TRUE(hooks.messages.empty());

    // A user folder that takes no file: the user is told, no window opens.
    delete list;
    t.session.state().options.paths.userFolder = (t.dir / "missing" / "").string();
    click(M::CM_STRUCTURE);
    EXPECT_EQ(dlg->findChild<TListWin*>(), nullptr);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("missing/zefodbf.lst"), std::string::npos);
}

TEST_F(TDBDlgTest, UserFileThatCannotBeWrittenIsReported)
{
    // The user file's folder is a plain file: no write can succeed there.
    test::WriteFile(t.dir / "plain", "x");
    t.session.state().options.paths.massExcessFile = (t.dir / "plain" / "user.zmx").string();
    t.nuclear().mass = std::make_unique<s_mass>(0, 0, 2);
    t.nuclear().mass->LoadDatabaseTable();   // (says that it could not make the file)
    t.nuclear().mass->BuildCurrentTable();
    open(82, 126);
    choose(M::kSource, M::kUserView);
    hooks.messages.clear();
    type(M::kMassExcess, "-20.5");
    ASSERT_TRUE(dlg->model().userValueExists());   // the user table starts as a copy of the database's
    ASSERT_TRUE(enabled(M::CM_SAVE));
    click(M::CM_SAVE);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Error!");
    EXPECT_EQ(hooks.messages[0].text, "Writing to file..\nProbaly the file is protected");
    // The value stays in the table in memory, marked, and still counts as unsaved.
    double error = 0.0;
    EXPECT_DOUBLE_EQ(t.nuclear().mass->TableMassExcess(208, 82, error, 2), -20.5);
    EXPECT_EQ(t.nuclear().mass->TableFlag(208, 82, 2), 1);
    EXPECT_TRUE(dlg->model().modified());
}

TEST_F(TDBDlgTest, CalculationsShowOneValuePerMassSource)
{
    open(82, 126);
    click(M::CM_CALCULATIONS);
    auto* calc = dlg->findChild<TDBcalculDlg*>();
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calc));
    auto* sources = FindControl<QComboBox>(calc, TDBcalculDlg::kSourceList);
    ASSERT_EQ(sources->count(), 5);
    EXPECT_EQ(sources->currentIndex(), t.nuclear().mass->GetFormulaIndex());
    EXPECT_EQ(CellText(calc, M::kA), "208");
    std::vector<double> massExcesses;
    for (int source = 0; source < 5; ++source) {
        SCOPED_TRACE(source);
        sources->setCurrentIndex(source);
        emit sources->activated(source);
        for (int id = M::kMassExcess; id <= M::kS1p; ++id)
            EXPECT_NE(CellText(calc, id), "-777.0000") << id;
        massExcesses.push_back(CellNumber(calc, M::kMassExcess).value_or(0.0));
    }
    // The database table: AME2020's 208Pb, -21748.5 keV; the user's table of the installation is near it.
    EXPECT_NEAR(massExcesses[3], -21.7485, 5e-5);
    EXPECT_NEAR(massExcesses[4], -21.7485, 1e-3);
    // The liquid-drop formulas give other numbers than the table (within some MeV for a doubly magic
    // nucleus far from nothing).
    EXPECT_NE(massExcesses[0], massExcesses[3]);
    EXPECT_NEAR(massExcesses[0], -21.7, 25.0);

    // The dialog keeps its nucleus when the database dialog moves on.
    click(M::CM_Z_PLUS);
    EXPECT_EQ(CellText(calc, M::kZ), "82");

    // Help: the guide's section on the databases, or a box saying that the help is not installed.
    const std::string folder = t.dir.path().string() + "/";
    auto* help = new TDBcalculDlg(nullptr, Celement(82, 126, 82, 0), "", 0, folder);
    help->show();
    QTest::mouseClick(FindControl(help, 9), Qt::LeftButton);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "The help page\n" + folder + "help/index.html\nis not installed.");
    test::InstallBuiltHelp(t.dir.path());
    QTest::mouseClick(FindControl(help, 9), Qt::LeftButton);
    ASSERT_EQ(hooks.openedDocuments.size(), 1u);
    EXPECT_EQ(hooks.openedDocuments[0], folder + "help/index.html#databases");
    EXPECT_TRUE(test::HelpAddressResolves(hooks.openedDocuments[0]));
    delete help;
}

TEST(TDatabaseAboutDlg, NamesTheModelsAndClosesWithOk)
{
    TDatabaseAboutDlg about(nullptr);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.windowTitle(), "About Half-life Calculations");
    std::string texts;
    for (const QLabel* label : about.findChildren<QLabel*>())
        texts += label->text().toStdString() + "|";
    for (const char* expected : {"beta+ : ", "beta- : ", "aplha : ", "proton: ", "Phys. Rev. C 67", "tunnel.f"})
        EXPECT_NE(texts.find(expected), std::string::npos) << expected;
    const QImage shot = test::Screenshot(about, "database-about");
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), shot.pixelColor(1, 1)), 300);
    QTest::mouseClick(FindControl(&about, IDOK), Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(TDBuserDlg, OnlyQuitDoesAnything)
{
    const Celement pb(82, 126, 82, 0);
    TDBuserDlg user(nullptr, pb);
    user.show();
    for (int id : {16693, 16660, 16661, 16676, 16677, 16678, 16679, 16680}) {
        ASSERT_NE(FindControl(&user, id), nullptr) << id;
        QTest::mouseClick(FindControl(&user, id), Qt::LeftButton);
        EXPECT_TRUE(user.isVisible()) << id;
    }
    EXPECT_EQ(user.nucleus().GetCode(), 82126);
    QTest::mouseClick(FindControl(&user, IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(user.isVisible());
}

TEST(TDBDlgRegistry, OpensModelessOnTheCurrentFragment)
{
    test::IsotopeTableFixture t;
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    ASSERT_TRUE(registry.IsRegistered(TDBDlg::kResource));
    QWidget parent;
    EXPECT_EQ(registry.Open(TDBDlg::kResource, {&parent, t.session.state(), 0}), IDOK);
    auto* dlg = qobject_cast<TDBDlg*>(registry.OpenDialog(TDBDlg::kResource));
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    registry.Close(TDBDlg::kResource);
}

} // namespace
