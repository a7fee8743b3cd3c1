// Isotope lists of the Monte Carlo (.listiso): read into a fragment store for a line of two charge-changing
// blocks. Every line is counted once at most as good, bad or trouble, the store holds exactly the good
// and trouble lines (within the list's capacity), and every entry is a nucleus in range with its two
// charge states.
#include "fuzz_support.h"

#include "dialogs/montecarlo/isotope_list_file.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

using namespace zefo;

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
    return 0;
}
