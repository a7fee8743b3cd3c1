#include "platform/stored_path.h"

#include "base/number_text.h"

#include <system_error>
#include <vector>

namespace zefo {

namespace {

bool hasDrive(std::string_view p)
{
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

} // namespace

bool IsAbsoluteStoredPath(std::string_view path)
{
    return (!path.empty() && IsPathSeparator(path.front())) || hasDrive(path);
}

std::string ToNativeSeparators(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::filesystem::path ResolveStoredPath(std::string_view stored, const std::filesystem::path& base)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string native = ToNativeSeparators(stored);
    fs::path start;
    std::string_view rest = native;
    if (!rest.empty() && rest.front() == '/') {
        start = "/";
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
    } else if (hasDrive(rest)) {
        // A drive letter cannot exist here: keep the path as written, with native separators.
        return fs::path(native);
    } else {
        start = base.empty() ? fs::path(".") : base;
    }

    const fs::path exact = start / fs::path(rest);
    if (fs::exists(exact, ec))
        return base.empty() && start == "." ? fs::path(rest) : exact;

    std::vector<std::string_view> parts;
    while (!rest.empty()) {
        const std::size_t cut = rest.find('/');
        const std::string_view part = rest.substr(0, cut);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + 1);
    }
    fs::path current = start;
    bool searching = true;
    for (const auto part : parts) {
        fs::path next = current / fs::path(std::string(part));
        if (searching && part != ".." && !fs::exists(next, ec)) {
            bool found = false;
            for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                if (EqualIgnoringCase(name, part)) {
                    next = current / name;
                    found = true;
                    break;
                }
            }
            searching = found;
        }
        current = next;
    }
    if (base.empty() && start == ".")
        return current.lexically_relative(".");
    return current;
}

} // namespace zefo
