// Profile (INI) files: the settings, option and document files. Read, look every key up, change one,
// save, read back: the saved text reads as what was saved, and a save of it is the same text. Byte-order
// marks in front, one more or one less, change nothing read. UTF-16 text is not read, and no save writes
// over it (a save split each two-byte line end).
#include "fuzz_support.h"

#include "base/text_lines.h"
#include "platform/ProfileFile.h"

#include <string>
#include <string_view>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.ini", data, size);
    ProfileFile profile;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (fuzz::IsUtf16Text(bytes)) {
        fuzz::Require(!profile.load(in), "profile: UTF-16 text read as 8-bit text");
        profile.setInt("Display", "sound", 1);
        fuzz::Require(!profile.save(in) && !WritePrivateProfileString("Display", "sound", "1", in) &&
                          fuzz::ReadBytes(in) == bytes,
                      "profile: a UTF-16 file was written over");
        return 0;
    }
    if (!profile.load(in))
        return 0;
    const std::string oneMore = std::string(kUtf8ByteOrderMark).append(bytes);
    for (const std::string& marked : {oneMore, fuzz::OtherByteOrderMarking(bytes)}) {
        ProfileFile other;
        other.setText(marked);
        fuzz::Require(other.text() == profile.text(), "profile: a byte-order mark in front changed the file read");
    }
    for (const std::string& section : profile.sectionNames())
        for (const std::string& key : profile.keyNames(section)) {
            profile.getString(section, key, "");
            profile.getInt(section, key, 0);
            profile.getDouble(section, key, 0.0);
        }
    profile.setInt("Display", "sound", 1);
    profile.setString("Version", "ZEFO", "10.1.71");
    fuzz::Require(profile.getInt("display", "SOUND", 0) == 1, "profile: a key written is not read");

    const auto a = fuzz::Scratch() / "a.ini";
    fuzz::Require(profile.save(a), "profile: the save failed");
    ProfileFile second;
    fuzz::Require(second.load(a), "profile: its own save was refused");
    fuzz::Require(second.getInt("Display", "sound", 0) == 1 &&
                      second.getString("Version", "ZEFO", "") == "10.1.71",
                  "profile: a key lost by a save");
    fuzz::Require(second.text() == profile.text(), "profile: a save that reads back otherwise");
    return 0;
}
