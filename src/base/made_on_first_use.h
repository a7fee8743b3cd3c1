#pragma once
#include <memory>

namespace zefo {

// A member of a context made with its defaults on first use; its accessor reads
// `return MadeOnFirstUse(context.member);` where the member's type is complete.
template <class T>
T& MadeOnFirstUse(std::unique_ptr<T>& member)
{
    if (!member)
        member = std::make_unique<T>();
    return *member;
}

template <class T>
T& MadeOnFirstUse(std::shared_ptr<T>& member)
{
    if (!member)
        member = std::make_shared<T>();
    return *member;
}

} // namespace zefo
