/*
 * Works on stored paths as plain text and on time stamps as plain numbers; no path is looked up on
 * disk. The path routines find the last separator or dot and cut there, or join a folder in front.
 * SplitFileNameAndFolder relies on MakeFullPath for the folder it reports. The two shortening
 * functions share shortenedMiddle and leave all measuring to the caller's fits. Stamps are
 * compared through totalSeconds, which TakeTimeStamp fills and ElapsedTime subtracts, so a stamp
 * filled by hand needs TimeStampSeconds first.
 */
#include "base/file_support.h"

#include "base/number_text.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <vector>

namespace zefo {

namespace {

char separatorOf(std::string_view folder)
{
    const bool backslash = folder.find('\\') != std::string_view::npos;
    const bool slash = folder.find('/') != std::string_view::npos;
    // A folder that mixes both kinds, or has neither, gets '/'.
    return backslash && !slash ? '\\' : '/';
}

bool isRelative(std::string_view path)
{
    // A colon anywhere makes the path absolute, as do two leading separators or one leading '/'. A
    // single leading '\' does not, so "\runs" counts as relative.
    return path.find(':') == std::string_view::npos && !(path.size() >= 2 && IsPathSeparator(path[0]) &&
                                                         IsPathSeparator(path[1])) &&
           !(!path.empty() && path[0] == '/');
}

// kept characters of middle, "..." in place of the others, followed by end whole: the most that fit, or
// nothing when "..." and end alone do not fit.
std::optional<std::string> shortenedMiddle(std::string_view middle, std::string_view end,
                                           const std::function<bool(std::string_view)>& fits)
{
    constexpr std::string_view kEllipsis = "...";
    // Where each character starts (UTF-8 continuation bytes belong to the character before them).
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < middle.size(); ++i)
        if ((static_cast<unsigned char>(middle[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    // The extra entry marks the end of the text, so that a tail of 0 characters gives an empty
    // piece instead of an index past the list.
    starts.push_back(middle.size());
    const std::size_t characters = starts.size() - 1;
    const auto keeping = [&](std::size_t kept) {
        // With 10 characters kept, head is 4 and tail is 6.
        const std::size_t head = kept * 2 / 5, tail = kept - head;
        std::string out(middle.substr(0, starts[head]));
        out += kEllipsis;
        out += middle.substr(starts[characters - tail]);
        out += end;
        return out;
    };
    if (!fits(keeping(0)))
        return std::nullopt;
    // The most that fit are found by halving (the text grows with the characters kept).
    std::size_t fitting = 0, tooMany = characters;
    // Throughout the loop keeping(fitting) is known to fit and keeping(tooMany) is taken not to.
    // The starting value of tooMany needs no test: all characters plus "..." are longer than the
    // text the caller already found too long. The search relies on fits not turning true again for
    // a longer text.
    while (tooMany - fitting > 1) {
        const std::size_t mid = (fitting + tooMany) / 2;
        if (fits(keeping(mid)))
            fitting = mid;
        else
            tooMany = mid;
    }
    return keeping(fitting);
}

} // namespace

std::string ShortenedInTheMiddle(std::string_view text, const std::function<bool(std::string_view)>& fits)
{
    if (fits(text))
        return std::string(text);
    return shortenedMiddle(text, {}, fits).value_or(std::string());
}

std::string ShortenedKeepingFileName(std::string_view text, const std::function<bool(std::string_view)>& fits)
{
    if (fits(text))
        return std::string(text);
    const std::size_t separator = LastSeparator(text);
    // For "C:\runs\48Ca.zpp" the end kept whole is "\48Ca.zpp", its separator included.
    if (separator != std::string_view::npos && separator > 0)
        if (auto kept = shortenedMiddle(text.substr(0, separator), text.substr(separator), fits))
            return *std::move(kept);
    return ShortenedInTheMiddle(text, fits);
}

int MakeFullPath(std::string& path, std::string_view folder)
{
    if (isRelative(path)) {
        std::string prefix(folder);
        if (prefix.empty() || !IsPathSeparator(prefix.back()))
            prefix += separatorOf(folder);
        // The prefix goes in before the line feed is looked for, so the returned position counts
        // from the start of the full path.
        path.insert(0, prefix);
    }
    const std::size_t lf = path.find('\n');
    if (lf != std::string::npos && lf > 0) {
        path.erase(lf, 1);
        return static_cast<int>(lf);
    }
    return -1;
}

int RemovePathPrefix(std::string& text, std::string_view folder)
{
    std::string_view base = folder;
    while (!base.empty() && IsPathSeparator(base.back()))
        base.remove_suffix(1);
    if (base.empty())   // no folder (or a bare separator): an absolute path must keep its leading '/'
        return -1;
    const std::size_t n = base.size() + 1;
    // The separator test keeps folder "C:\runs" from matching "C:\runs2\a.zpp"; the size test
    // before it keeps the index in range.
    if (text.size() < n || !IsPathSeparator(text[base.size()]))
        return -1;
    if (!EqualIgnoringCase(std::string_view(text).substr(0, base.size()), base))
        return -1;
    text.erase(0, n);
    return static_cast<int>(n);
}

int RemoveExtension(std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t sep = LastSeparator(path);
    const std::size_t colon = path.rfind(':');
    if (dot == std::string::npos || dot == 0)
        return 0;
    // In "C:\v1.2\run" the last dot belongs to a folder name, so nothing is removed.
    if ((sep != std::string::npos && dot < sep) || (colon != std::string::npos && dot < colon))
        return 0;
    const int length = static_cast<int>(path.size());
    path.erase(dot);
    return length;
}

void StoreFolderOfPath(std::string_view path, std::string& folderFiles)
{
    const std::size_t sep = LastSeparator(path);
    // A bare file name has no folder of its own: the last-used folder stays as it was.
    if (sep == std::string_view::npos)
        return;
    folderFiles = std::string(path.substr(0, sep));
}

void SplitFileNameAndFolder(std::string_view folder, std::string_view path, FileDialogData& data)
{
    const std::size_t sep = LastSeparator(path);
    data.fileName = std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
    std::string full(path);
    MakeFullPath(full, folder);
    const std::size_t fullSep = LastSeparator(full);
    // A path such as "C:a.zpp" is absolute yet has no separator; initialDir then keeps the value
    // it had.
    if (fullSep != std::string::npos)
        data.initialDir = full.substr(0, fullSep);
}

std::string StripPathAndExtension(std::string_view path, int keepExtension)
{
    std::string out(path);
    const std::size_t sep = LastSeparator(out);
    if (sep != std::string::npos && sep > 0)
        out.erase(0, sep + 1);
    // The folder is already gone here, so a dot in its name cannot be taken for the start of the
    // extension.
    if (keepExtension != 1) {
        const std::size_t dot = out.rfind('.');
        if (dot != std::string::npos && dot > 0)
            out.erase(dot);
    }
    return out;
}

int ExtensionOf(std::string_view path, std::string& out)
{
    const std::size_t dot = path.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    if (extension.size() > 29)
        return 0;
    out = std::string(extension);
    // "C:\a.zpp" gives "zpp" in out and returns 4.
    return dot == std::string_view::npos ? 0 : static_cast<int>(dot);
}

double TimeStampSeconds(const TimeStamp& s)
{
    constexpr double kTwelfth = 0.08333333333333333;
    return ((((s.year * 12.0 + s.month) * 365.0 * kTwelfth + s.day) * 24.0 + s.hour) * 60.0 + s.minute) * 60.0 +
           s.second + 0.01 * s.hundredths;
}

void TakeTimeStamp(TimeStamp& stamp)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(t);
    stamp.year = local.tm_year + 1900;
    stamp.month = local.tm_mon + 1;
    stamp.day = local.tm_mday;
    stamp.hour = local.tm_hour;
    stamp.minute = local.tm_min;
    stamp.second = local.tm_sec;
    stamp.hundredths =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10);
    // Whether to_time_t rounds or truncates is left to the library; rounding up would make the
    // remainder negative, and the hundredths then become 0.
    if (stamp.hundredths < 0 || stamp.hundredths > 99)
        stamp.hundredths = 0;
    // Must come last, as the sum reads the fields set above.
    stamp.totalSeconds = TimeStampSeconds(stamp);
}

void ElapsedTime(const TimeStamp& a, const TimeStamp& b, TimeStamp& out)
{
    out.totalSeconds = std::fabs(a.totalSeconds - b.totalSeconds);
    const double whole = std::floor(out.totalSeconds);
    out.hundredths = static_cast<int>((out.totalSeconds - whole) * 100.0 + 0.5);
    const long long s = static_cast<long long>(whole);
    out.second = static_cast<int>(s % 60);
    out.minute = static_cast<int>((s / 60) % 60);
    out.hour = static_cast<int>((s / 3600) % 24);
    // Whole days become months of 365/12 days: 400 days give 4800 / 365 = 13 months, stored below
    // as 1 year and 1 month.
    const long long months = (s / 86400) * 12 / 365;
    out.year = static_cast<int>(months / 12);
    out.month = static_cast<int>(months % 12);
}

} // namespace zefo
