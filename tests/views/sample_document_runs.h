#pragma once
// What the runs over the sample document's box compare: the store a run leaves, value by value, the set-up
// text the workers read, and an ESC that comes at a chosen poll of the calling thread.
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "settings/document_context.h"
#include "settings/document_writer.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <string>
#include <utility>
#include <vector>

namespace zefo::test {

using StoreValues = std::vector<std::vector<double>>;

// Each entry's nucleus, charge state and values, in the store's order.
inline StoreValues StoreValuesOf(Session& s)
{
    StoreValues entries;
    const CalculatedFragmentStore& store = CalculatedFragments(s.calculation);
    for (int i = 0; i <= store.Top(); ++i) {
        Ccalc& c = store.Entry(i);
        std::vector<double> entry = {c.GetZValue(), c.GetNValue(), c.GetQAsDouble()};
        entry.insert(entry.end(), c.Values(), c.Values() + c.GetValueCount());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The document text of s with its numbers whole, as the worker sessions read their set-up from it.
inline std::string ExactSetupText(Session& s)
{
    DocumentFileContext context = DocumentFileContextOf(s);
    context.digits = NumberDigits::kExact;
    context.clock = [] { return TimeStamp{}; };
    return DocumentFileText(context, "exact", filekind::kDocument);
}

// ESC on the calling thread at its n-th poll; a question is answered Yes and kept.
class EscapeAtPoll : public UserHooks {
public:
    explicit EscapeAtPoll(int n) : m_n(n) {}
    bool checkEscapeBreak() override { return ++m_polls == m_n; }
    int messageBox(const std::string&, const std::string& text, unsigned) override
    {
        questions.push_back(text);
        return IDYES;
    }
    std::vector<std::string> questions;

private:
    int m_n;
    int m_polls = 0;
};

} // namespace zefo::test
