/*
 * Gives the fuzz targets their common ground: one scratch folder and session per process, file
 * helpers, byte-order-mark variants of an input, and the check that ends a run. The first call of
 * Scratch builds the folder and puts the session in force, so a target needs it before it touches
 * session state. Files stay in the folder between inputs, and a target overwrites them by reusing
 * their names. Require aborts the process, which the fuzzer records as a crash.
 */
#include "fuzz_support.h"

#include "base/text_lines.h"
#include "options/s_paths.h"
#include "session/Session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include <unistd.h>

namespace zefo::fuzz {

namespace {

struct ScratchState {
    std::filesystem::path folder;
    std::unique_ptr<ScopedSession> state;

    ScratchState()
    {
        // In memory where the system has a tmpfs: every save syncs its file, which is slow on a disk.
        std::error_code ec;
        // The error code overload gives false instead of throwing when /dev/shm cannot be
        // examined. A TMPDIR set by the user wins over the memory folder.
        const bool inMemory =
            std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", ec);
        const std::filesystem::path base =
            inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        // mkdtemp overwrites the six X in place and creates the folder, hence a writable string;
        // parallel processes each get their own.
        std::string pattern = (base / "zefo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        // WriteInput creates no parent folders, so the targets that write below bin or
        // CrossSections depend on these.
        std::filesystem::create_directories(folder / "bin" / "charge_data");
        std::filesystem::create_directories(folder / "CrossSections");
        state = std::make_unique<ScopedSession>();
        InitPathRecord(state->state().options.paths, folder.string(), folder.string());
    }
    ~ScratchState()
    {
        // The session goes first, while the folder its paths point to still exists. Removal errors
        // are dropped, as a destructor must not throw.
        state.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

ScratchState& scratchState()
{
    // Built on the first call and destroyed at normal exit. An abort skips the destructor, so the
    // folder of a failed run stays behind with its files.
    static ScratchState scratch;
    return scratch;
}

} // namespace

const std::filesystem::path& Scratch() { return scratchState().folder; }

std::filesystem::path WriteInput(const std::filesystem::path& path, const std::uint8_t* data,
                                 std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
    return path;
}

std::filesystem::path WriteInput(const std::filesystem::path& path, std::string_view bytes)
{
    return WriteInput(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string OtherByteOrderMarking(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8ByteOrderMark))
        return std::string(bytes.substr(kUtf8ByteOrderMark.size()));
    return std::string(kUtf8ByteOrderMark) + std::string(bytes);
}

std::string WithoutLineStartMarks(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        // The test looks at the bytes kept so far, so several marks in a row all go: LF, mark,
        // mark, "A" becomes LF, "A". A mark in mid-line or after a lone CR stays.
        if ((out.empty() || out.back() == '\n') && bytes.starts_with(kUtf8ByteOrderMark)) {
            bytes.remove_prefix(kUtf8ByteOrderMark.size());
            continue;
        }
        out += bytes.front();
        bytes.remove_prefix(1);
    }
    return out;
}

bool IsUtf16Text(std::string_view bytes)
{
    while (bytes.starts_with(kUtf8ByteOrderMark))
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return true;
    if (bytes.size() < 4)
        return false;
    // "AB" is 41 00 42 00 in little-endian order and 00 41 00 42 in big-endian order.
    const bool little = bytes[0] != '\0' && bytes[1] == '\0' && bytes[2] != '\0' && bytes[3] == '\0';
    const bool big = bytes[0] == '\0' && bytes[1] != '\0' && bytes[2] == '\0' && bytes[3] != '\0';
    return little || big;
}

void Require(bool ok, std::string_view what)
{
    if (ok)
        return;
    // The precision argument is needed because a string_view need not end in NUL.
    std::fprintf(stderr, "Round trip broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

bool Close(double a, double b)
{
    // The equality test comes first for equal infinities, whose difference is NaN. 100000 and
    // 100009 are close (9 against about 10), zero and 1e-9 are not, and NaN is close to nothing.
    return a == b || std::fabs(a - b) <= 1e-4 * std::max(std::fabs(a), std::fabs(b));
}

} // namespace zefo::fuzz
