#pragma once
// A program or file version "major.minor.build" (10.1.71) as three numbers, compared as one number
// major * 100000 + minor * 1000 + build.
#include <string_view>

namespace zefo {

// The version of this program, as the settings, option and document files carry it.
inline constexpr const char* kProgramVersion = "10.1.71";

struct s_version {
    int major = 0;
    int minor = 0;
    int build = 0;

    s_version() = default;
    s_version(int major_, int minor_, int build_) : major(major_), minor(minor_), build(build_) {}
    explicit s_version(std::string_view text) { Parse(text); }

    // All parts 0, then the leading integer of the text is the major number, the integer after the first
    // '.' the minor one and the integer after a second '.' the build; missing parts stay 0.
    // A part beyond the int range (a damaged or foreign text) is held at the range's end.
    void Parse(std::string_view text);
    // 10.1.71 -> 1001071. Computed wide and held within the int range: "Version 21475.0.0" counts as newer
    // than any file instead of overflowing.
    int Number() const { return clampedNumber(1LL * major * 100000 + 1LL * minor * 1000 + build); }
    int NumberWithoutBuild() const { return clampedNumber(1LL * major * 100000 + 1LL * minor * 1000); }
    void SetFromNumber(int number);

    bool operator==(const s_version&) const = default;

private:
    static int clampedNumber(long long n)
    {
        return n > 2147483647LL ? 2147483647 : n < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(n);
    }
};

} // namespace zefo
