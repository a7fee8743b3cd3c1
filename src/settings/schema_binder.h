#pragma once
// Binding the entries of a freshly built section, in schema order: each call names the key it expects, so
// a binding that drifts from the key rows stops at once (assert) instead of filling the wrong variable.
// Used by the global and the block schema builders only.
#include "settings/DocumentSchema.h"

#include <cassert>
#include <string_view>
#include <utility>

namespace zefo {

class SectionBinder {
public:
    // section may be null (the section was not laid out): every call then does nothing.
    explicit SectionBinder(SchemaSection* section) : m_section(section) {}
    ~SectionBinder() { assert(!m_section || m_next == m_section->entries.size()); }
    SectionBinder(const SectionBinder&) = delete;
    SectionBinder& operator=(const SectionBinder&) = delete;

    SectionBinder& bind(std::string_view key, SchemaTarget target, std::function<void()> afterRead = {})
    {
        if (SchemaEntry* entry = next(key)) {
            entry->target = std::move(target);
            entry->afterRead = std::move(afterRead);
        }
        return *this;
    }
    SectionBinder& integer(std::string_view key, int& value) { return bind(key, IntTarget::Of(value)); }
    SectionBinder& integer(std::string_view key, short& value) { return bind(key, IntTarget::Of(value)); }
    // An integer a file may give only up to highest (a size the program allocates for); limit says why.
    SectionBinder& integer(std::string_view key, int& value, int highest, const char* limit)
    {
        IntTarget target = IntTarget::Of(value);
        target.highest = highest;
        target.limit = limit;
        return bind(key, std::move(target));
    }
    SectionBinder& real(std::string_view key, double& value) { return bind(key, RealTarget::Of(value)); }
    SectionBinder& text(std::string_view key, std::string& value) { return bind(key, TextTarget::Of(value)); }
    SectionBinder& text(std::string_view key, std::string& value, std::size_t maxLength)
    {
        return bind(key, TextTarget::Of(value, maxLength));
    }
    // An entry left without a target on purpose (its object does not exist in this state).
    SectionBinder& unbound(std::string_view key)
    {
        next(key);
        return *this;
    }
    // The entries still to bind (a section shorter than its key rows stops the binding early).
    bool done() const { return !m_section || m_next == m_section->entries.size(); }

private:
    SchemaEntry* next(std::string_view key)
    {
        if (!m_section || m_next >= m_section->entries.size())
            return nullptr;
        SchemaEntry& entry = m_section->entries[m_next++];
        assert(entry.key == key && "binding out of step with the key rows");
        (void)key;
        return &entry;
    }

    SchemaSection* m_section;
    std::size_t m_next = 0;
};

// Targets over a getter and a setter of an object (not owned by the target).
template <class T, class Get, class Set>
IntTarget IntOf(T* object, Get get, Set set)
{
    return {[object, get] { return static_cast<int>((object->*get)()); },
            [object, set](int value) { (object->*set)(value); }};
}
template <class T, class Get, class Set>
RealTarget RealOf(T* object, Get get, Set set)
{
    return {[object, get] { return static_cast<double>((object->*get)()); },
            [object, set](double value) { (object->*set)(value); }};
}
// A text whose setter takes null for "none" and whose getter gives null for it.
template <class T, class Get, class Set>
TextTarget TextOf(T* object, Get get, Set set)
{
    return {[object, get] { return (object->*get)(); }, [object, set](const char* value) { (object->*set)(value); }};
}

} // namespace zefo
