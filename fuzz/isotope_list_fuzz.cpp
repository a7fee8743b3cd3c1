// Isotope lists of the Monte Carlo (.listiso): read into a fragment store for a line of two charge-changing
// blocks. Every line is counted once at most as good, bad or trouble, the store holds exactly the good
// and trouble lines (within the list's capacity), and every entry is a nucleus in range with its two
// charge states. UTF-8 byte-order marks in front of the file or of any later line change nothing read (the
// line behind one was counted bad).
#include "fuzz_support.h"

#include "base/number_text.h"
#include "dialogs/montecarlo/isotope_list_file.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

#include <string>
#include <string_view>
#include <vector>

using namespace zefo;

namespace {

// What a reading gives: its counts, the report, and the entries as nucleus, mechanism and charge states.
std::vector<std::string> readingOf(const IsotopeListReading& r, const CalculatedFragmentStore& store)
{
    std::vector<std::string> out = r.ReportLines("in.listiso");
    out.push_back(StringPrintf("%d %d", r.chargeStatesShort, r.reactionAbsent));
    for (const auto& entry : store.secondFragments) {
        std::string text = StringPrintf("%d %d R%d", entry->GetZ(), entry->GetN(), entry->GetMechanism());
        for (const int q : entry->ChargeStates())
            text += StringPrintf(" %d", q);
        out.push_back(text);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScriptedUserHooks hooks;   // the warnings are recorded, not shown
    static ScopedUserHooks installed(hooks);
    hooks.messages.clear();
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.listiso", data, size);
    Session& session = Global();
    session.options.option.blockChargeOffsets.assign(2, 0);
    CalculatedFragmentStore store;
    const Ccalc work(session.lineSetup, 0, 1, 0);
    const IsotopeListReading r = ReadIsotopeList(store, work, in, hooks);
    fuzz::Require(r.result == 1, "isotope list: a written file could not be read");
    fuzz::Require(r.good + r.bad + r.trouble <= r.lines, "isotope list: more lines counted than read");
    fuzz::Require(store.SecondTop() + 1 <= CalculatedFragmentStore::kSecondCapacity,
                  "isotope list: more entries than the list holds");
    fuzz::Require(store.SecondTop() + 1 == std::min(r.good + r.trouble, CalculatedFragmentStore::kSecondCapacity),
                  "isotope list: entries and counted lines differ");
    for (const auto& entry : store.secondFragments) {
        fuzz::Require(entry->GetZ() >= 1 && entry->GetZ() <= 200 && entry->GetN() >= 0 && entry->GetN() <= 200,
                      "isotope list: a nucleus out of range");
        fuzz::Require(entry->GetMechanism() >= 0 && entry->GetMechanism() <= 8,
                      "isotope list: a reaction out of range");
        fuzz::Require(entry->ChargeStates().size() == 2, "isotope list: an entry without its charge states");
    }
    fuzz::Require(!r.ReportLines("in.listiso").empty(), "isotope list: no report");

    const std::vector<std::string> plain = readingOf(r, store);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& other : {fuzz::OtherByteOrderMarking(bytes), fuzz::WithoutLineStartMarks(bytes)}) {
        CalculatedFragmentStore markedStore;
        const IsotopeListReading marked = ReadIsotopeList(markedStore, work, fuzz::WriteInput(in, other), hooks);
        fuzz::Require(readingOf(marked, markedStore) == plain,
                      "isotope list: a byte-order mark in front of a line changed what was read");
    }
    return 0;
}
