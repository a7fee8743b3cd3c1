// The settings file (zefopp.ini), read at every start: its version as the start judges it, its values
// read into fresh records and written into the file's own text, that text read into fresh records and
// written again. The second text is the first, and the lines the program does not know stay; UTF-8
// byte-order marks in front of the file or of a later line change nothing. A file of UTF-16 text is not
// read, and the settings write refuses it with the reason and leaves it byte for byte. Its [WebAddresses]
// give only whole https addresses or http ones of this computer, without a user part, and a plain mail
// address; every page the program makes of them (a base and a path) is such an address too.
#include "fuzz_support.h"

#include "options/Options.h"
#include "platform/ProfileFile.h"
#include "session/s_version.h"
#include "settings/settings_file.h"
#include "views/outside_world.h"
#include "views/web_addresses.h"

#include <algorithm>
#include <cctype>
#include <string_view>

using namespace zefo;

namespace {

bool printableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// An address the program may open: https to any host, http to this computer only; no user part.
bool openable(const std::string& address)
{
    std::string lower(address);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!printableAscii(lower))
        return false;
    const bool secure = lower.starts_with("https://");
    if (!secure && !lower.starts_with("http://"))
        return false;
    const std::string_view rest = std::string_view(lower).substr(secure ? 8 : 7);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return false;
    if (secure)
        return true;
    const std::string_view host = authority.substr(0, authority.rfind(':'));
    return host == "localhost" || host == "127.0.0.1";
}

void requireOpenableAddresses(const std::filesystem::path& file)
{
    const WebAddresses web = ReadWebAddresses(file.string());
    for (const std::string* address : {&web.documentationBase, &web.versionBases[1], &web.versionBases[2],
                                       &web.secondSite, &web.rateTableSite, &web.laboratorySite, &web.europeanBeams,
                                       &web.rikenAccelerator, &web.knowledgeBase, &web.discoveryBase,
                                       &web.threeBodyKinematics})
        fuzz::Require(address->empty() || openable(*address),
                      "settings file: a web address that may not be opened");
    // The pages made of the bases: "http://localhost" and "changes.html" made the address of another host.
    for (const int command : {26222, 26227, 26231, 26240, 26241, 26242, 14250, 14251, 14252}) {
        const std::string address = WebLinkAddress(command, web);
        fuzz::Require(address.empty() || openable(address), "settings file: a web link that may not be opened");
    }
    for (const std::string* base : {&web.documentationBase, &web.versionBases[1], &web.versionBases[2],
                                    &web.secondSite, &web.discoveryBase}) {
        const std::string page = WebAddressUnder(*base, "changes.html");
        fuzz::Require(page.empty() == base->empty() && (page.empty() || openable(page)),
                      "settings file: a page under a base that may not be opened");
    }
    const std::string download = web.downloadPage();
    fuzz::Require(download.empty() || openable(download), "settings file: a download page that may not be opened");
    const std::string& mail = web.mailAddress;
    fuzz::Require(mail.empty() || (printableAscii(mail) && std::count(mail.begin(), mail.end(), '@') == 1 &&
                                   mail.find_first_of("?&%#") == std::string::npos),
                  "settings file: a mail address that is not plain");
}

std::string readAndWrite(const ProfileFile& source)
{
    Options options;
    InitPathRecord(options.paths, fuzz::Scratch().string() + "/", fuzz::Scratch().string() + "/");
    ReadSettingsValues(options, source);
    ProfileFile written = source;
    WriteSettingsValues(options, written);
    return written.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "zefopp.ini", data, size);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (fuzz::IsUtf16Text(bytes)) {
        Options options;
        InitPathRecord(options.paths, fuzz::Scratch().string() + "/", fuzz::Scratch().string() + "/");
        const Result<std::filesystem::path> written = WriteSettingsFile(options);
        fuzz::Require(!written && written.error.message.find("UTF-16") != std::string::npos &&
                          fuzz::ReadBytes(in) == bytes,
                      "settings file: a UTF-16 file was written over, or refused without its reason");
        return 0;
    }
    ProfileFile file;
    fuzz::Require(file.load(in), "settings file: a written file could not be read");
    const s_version stored(file.getString("Version", "ZEFO", kProgramVersion));
    (void)stored.Number();
    (void)stored.NumberWithoutBuild();

    const std::string once = readAndWrite(file);
    ProfileFile back;
    back.setText(once);
    fuzz::Require(readAndWrite(back) == once, "settings file: a second write differs");

    for (const std::string& marked : {fuzz::OtherByteOrderMarking(bytes), fuzz::WithoutLineStartMarks(bytes)}) {
        ProfileFile other;
        other.setText(marked);
        fuzz::Require(other.text() == file.text(),
                      "settings file: a byte-order mark in front of a line changed the file read");
    }
    requireOpenableAddresses(in);
    return 0;
}
