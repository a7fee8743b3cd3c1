// Option files (.zopt), read at every start: read into fresh records, saved whole, read again into fresh
// records and saved again. A refused file says why; the point counts stay within their limits whatever the
// file asks; the second save is byte for byte the first. The file with UTF-8 byte-order marks in front
// of it or of a later line reads and saves as the file without them. A file of UTF-16 text is refused as
// such, and a write onto it is refused and leaves it byte for byte.
#include "fuzz_support.h"

#include "nucdata/CSfile.h"
#include "nucdata/Compound.h"
#include "options/Options.h"
#include "session/Session.h"
#include "settings/document_check.h"
#include "settings/option_file.h"
#include "transport/s_gamma_detector.h"

#include <string_view>

using namespace zefo;

namespace {

// Option records as a start makes them, with their own cross-section file, detector and material.
struct Records {
    Options options;
    CSfile csFile;
    s_gamma_detector gamma;
    Compound detector{LayerDefaults{}, 13, 0.0, 0};
    OptionFileContext context{options, csFile, gamma, &detector, nullptr, {}, CalendarDate{2024, 28, 2}};

    Records()
    {
        InitPathRecord(options.paths, fuzz::Scratch().string() + "/", fuzz::Scratch().string() + "/");
        options.CurrentDistributionPoints = 64;
    }
};

void save(Records& r, const std::filesystem::path& path)
{
    std::filesystem::remove(path);
    fuzz::Require(static_cast<bool>(WriteOptionFile(r.context, path.c_str(), true)), "option file: the save failed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)fuzz::Scratch();   // installs the scratch session the readers' helpers use
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.zopt", data, size);
    Records first;
    const Result<OptionFileRead> read = ReadOptionFile(first.context, in.string());

    // The same file with a byte-order mark in front, or without the one it has, and without the marks in
    // front of its later lines: read alike.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string others[] = {fuzz::OtherByteOrderMarking(bytes), fuzz::WithoutLineStartMarks(bytes)};
    Records otherRecords[2];
    for (int i = 0; i < 2; ++i) {
        const auto& otherIn = fuzz::WriteInput(fuzz::Scratch() / "other.zopt",
                                               reinterpret_cast<const std::uint8_t*>(others[i].data()),
                                               others[i].size());
        const Result<OptionFileRead> otherRead = ReadOptionFile(otherRecords[i].context, otherIn.string());
        fuzz::Require(static_cast<bool>(otherRead) == static_cast<bool>(read) &&
                          (!read || otherRead.value->refused == read.value->refused),
                      "option file: a byte-order mark in front of a line changed what was read");
    }

    if (fuzz::IsUtf16Text(bytes)) {
        fuzz::Require(!read && read.error.message.find("UTF-16") != std::string::npos,
                      "option file: UTF-16 text not refused as such");
        Records writer;
        fuzz::Require(!WriteOptionFile(writer.context, in.c_str(), true) && fuzz::ReadBytes(in) == bytes,
                      "option file: a UTF-16 file was written over");
    }
    if (!read) {
        fuzz::Require(!read.error.message.empty(), "option file: refused without a reason");
        return 0;
    }
    const ProgramOptionValues& v = first.options.values;
    fuzz::Require(v.Distribution_NPsimple <= kMaxDistributionPoints &&
                      v.Distribution_NPcharge_states <= kMaxDistributionPoints &&
                      v.Distribution_NPwedge <= kMaxWedgePoints &&
                      first.options.CurrentDistributionPoints <= kMaxDistributionPoints,
                  "option file: a point count beyond its limit was taken");
    for (const std::string& refusal : read.value->refused)
        fuzz::Require(refusal.starts_with("[Distribution] \""), "option file: a refusal without its key");

    const auto a = fuzz::Scratch() / "a.zopt";
    const auto b = fuzz::Scratch() / "b.zopt";
    save(first, a);
    Records second;
    const Result<OptionFileRead> again = ReadOptionFile(second.context, a.string());
    fuzz::Require(again && again.value->refused.empty(), "option file: a saved file was refused");
    save(second, b);
    fuzz::Require(fuzz::ReadBytes(a) == fuzz::ReadBytes(b), "option file: a second save differs");
    for (Records& other : otherRecords) {
        const auto c = fuzz::Scratch() / "c.zopt";
        save(other, c);
        fuzz::Require(fuzz::ReadBytes(c) == fuzz::ReadBytes(a),
                      "option file: a byte-order mark in front of a line changed the save");
    }

    return 0;
}
