// The settings file (zefopp.ini), read at every start: its version as the start judges it, its values
// read into fresh records and written into the file's own text, that text read into fresh records and
// written again. The second text is the first, and the lines the program does not know stay.
#include "fuzz_support.h"

#include "options/Options.h"
#include "platform/ProfileFile.h"
#include "session/s_version.h"
#include "settings/settings_file.h"

using namespace zefo;

namespace {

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
    ProfileFile file;
    fuzz::Require(file.load(in), "settings file: a written file could not be read");
    const s_version stored(file.getString("Version", "ZEFO", kProgramVersion));
    (void)stored.Number();
    (void)stored.NumberWithoutBuild();

    const std::string once = readAndWrite(file);
    ProfileFile back;
    back.setText(once);
    fuzz::Require(readAndWrite(back) == once, "settings file: a second write differs");
    return 0;
}
