// The rules of the nucleus cells on plain texts: what typing and the arrow buttons make of the nucleus,
// the cells and the status text, with the shipped status grid.
#include "nucdata/nuclear_data_in_force.h"
#include "selection/NucleusEntry.h"

#include "nucdata/nuclide_status_grids.h"
#include "selection/status_names.h"
#include "support/installed_session.h"
#include "entry_cases.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace zefo;

namespace {

// Cells as texts.
class TextMap : public EntryCells {
public:
    std::string Read(int id) const override
    {
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void Write(int id, const std::string& text) override { texts[id] = text; }
    std::map<int, std::string> texts;
};

// The cells of a dialog, with the dialog's glue: a handler's force goes to the entry check.
class TextCells : public TextMap {
public:
    explicit TextCells(const Celement& nucleus) : entry(nucleus)
    {
        entry.WriteCells(*this);
        entry.Arm(true);
        check(0);
    }

    void check(int force) { entry.Check(*this, force, IsotopeStatus(entry.Nucleus())); }
    // Types text over the cell's whole text, one character at a time.
    void type(int cell, const std::string& text)
    {
        for (std::size_t n = 1; n <= text.size(); ++n) {
            texts[cell] = text.substr(0, n);
            const std::optional<int> force = cell == entrycell::kA        ? entry.AChanged(*this)
                                             : cell == entrycell::kSymbol ? entry.SymbolChanged(*this)
                                                                          : entry.ZChanged(*this);
            if (force)
                check(*force);
        }
    }
    void press(int button)
    {
        if (button == 9660 || button == 9661)
            entry.StepZ(button == 9661 ? 1 : -1);
        else
            entry.StepN(button == 9663 ? 1 : -1);
        entry.WriteCells(*this);
        check(0);
    }

    NucleusEntry entry;
};

} // namespace

TEST(NucleusEntry, TypingAndArrowsSetTheNucleusAndItsStatus)
{
    test::InstalledSession session;
    for (const test::EntryCase& c : test::kEntryCases) {
        SCOPED_TRACE(c.what);
        TextCells cells(Celement(c.Z, c.N, 0, 1));
        if (c.cell)
            cells.type(c.cell, c.typed);
        else
            cells.press(c.button);
        if (c.A) {
            EXPECT_EQ(cells.texts[entrycell::kA], c.A);
        }
        if (c.symbol) {
            EXPECT_EQ(cells.texts[entrycell::kSymbol], c.symbol);
        }
        if (c.Zcell) {
            EXPECT_EQ(cells.texts[entrycell::kZ], c.Zcell);
        }
        EXPECT_EQ(cells.texts[entrycell::kStatus], c.status);
        EXPECT_EQ(cells.entry.Nucleus().GetZ(), c.nucleusZ);
        EXPECT_EQ(cells.entry.Nucleus().GetA(), c.nucleusA);
        EXPECT_EQ(cells.entry.State() == kBadEntry, std::string(c.status) == test::kError);
        EXPECT_EQ(cells.entry.Problem(), c.problem ? c.problem : "");
    }
}

TEST(NucleusEntry, TheFlagsStopTheRules)
{
    test::InstalledSession session;
    TextCells cells(Celement(6, 6, 0, 1));
    cells.entry.SetCellsLive(false);
    cells.texts[entrycell::kZ] = "8";
    EXPECT_FALSE(cells.entry.ZChanged(cells).has_value());
    cells.texts[entrycell::kA] = "3";
    EXPECT_FALSE(cells.entry.AChanged(cells).has_value());
    EXPECT_EQ(cells.entry.Nucleus().GetCode(), 6006);
    EXPECT_EQ(cells.texts[entrycell::kSymbol], "C");   // nothing written back

    cells.entry.EnableCheck(false);
    cells.texts[entrycell::kStatus] = "old";
    EXPECT_FALSE(cells.entry.Check(cells, 1, 1).has_value());
    EXPECT_EQ(cells.texts[entrycell::kStatus], "old");
    EXPECT_EQ(cells.entry.State(), 1);                   // the state of the last check made
}

TEST(NucleusEntry, TheCheckJudgesChargeStateAndForce)
{
    test::InstalledSession session;
    struct Row { const char* what; int q; int force; bool good; } rows[] = {
        {"fully stripped", 6, 0, true},  {"a lower charge state", 1, 0, true}, {"q 0", 0, 0, false},
        {"q above Z", 7, 0, false},      {"forced", 6, 1, false},              {"force other than 1", 6, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TextCells cells(Celement(6, 6, 0, 1));
        cells.entry.TakeChargeState(row.q);
        EXPECT_EQ(cells.entry.Check(cells, row.force, 1), row.good);
        EXPECT_EQ(cells.texts[entrycell::kStatus], row.good ? "Stable" : "ERROR!!");
    }
}

TEST(NucleusEntry, ChargeStateIsKeptAtMostZ)
{
    test::InstalledSession session;
    TextCells cells(Celement(18, 22, 0, 1));
    cells.entry.SetChargeState(cells, 30);
    EXPECT_EQ(cells.entry.Nucleus().GetQ(), 18);
    EXPECT_EQ(cells.texts[entrycell::kQ], "18");
    cells.entry.SetChargeState(cells, 12);
    EXPECT_EQ(cells.texts[entrycell::kQ], "12");
    // A change of A keeps q; a change of Z or symbol makes the ion fully stripped.
    cells.type(entrycell::kA, "36");
    EXPECT_EQ(cells.entry.Nucleus().GetQ(), 12);
    cells.type(entrycell::kZ, "17");
    EXPECT_EQ(cells.entry.Nucleus().GetQ(), 17);
}

TEST(NucleusEntry, CellsReadAsTheirLeadingInteger)
{
    struct Row { const char* text; int value; } rows[] = {
        {"12", 12}, {"  7x", 7}, {"", 0}, {"-3", -3}, {"abc", 0},
        {"12345678901234567", 1000000000},   // 14 characters read, kept within 1e9
        {"-99999999999999", -1000000000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TextMap cells;
        cells.texts[entrycell::kA] = row.text;
        EXPECT_EQ(ReadCellInt(cells, entrycell::kA), row.value);
    }
}

TEST(StatusNames, DisplayNamesThenKeyNames)
{
    EXPECT_STREQ(StatusNameTable(0), "Doesn't exist!");
    EXPECT_STREQ(StatusNameTable(15), "Unbound");
    EXPECT_STREQ(StatusNameTable(18), "Beta+ and Beta+p decay");
    EXPECT_STREQ(StatusNameTable(19), "Doesntexist");
    EXPECT_STREQ(StatusNameTable(37), NuclideStatusKey(18));
    EXPECT_EQ(StatusNameTable(-1), nullptr);
    EXPECT_EQ(StatusNameTable(38), nullptr);
    // The status text of a state: only codes 0..18 have one.
    EXPECT_EQ(EntryStateText(3), "Beta- decay");
    EXPECT_EQ(EntryStateText(kBadEntry), "ERROR!!");
    EXPECT_EQ(EntryStateText(19), "ERROR!!");
}
