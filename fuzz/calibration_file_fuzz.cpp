// Calibration file headers (.cal): the header check of the block calibration dialog. Counts are kept as
// read; a good header has at least two columns and two rows. UTF-8 byte-order marks in front of the file
// change nothing read (one made a good header "Bad format!").
#include "fuzz_support.h"

#include "dialogs/beamline/calibration_file.h"

#include <string>
#include <string_view>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.cal", data, size);
    const CalibrationHeader header = ReadCalibrationHeader(in);
    fuzz::Require(header.status != CalibrationHeader::Status::Absent, "calibration: a written file is absent");
    if (header.status == CalibrationHeader::Status::Good)
        fuzz::Require(header.columns >= 2 && header.rows && *header.rows >= 2, "calibration: a bad header taken");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& other : {fuzz::OtherByteOrderMarking(bytes), fuzz::WithoutLineStartMarks(bytes)}) {
        const CalibrationHeader marked = ReadCalibrationHeader(fuzz::WriteInput(in, other));
        fuzz::Require(marked.status == header.status && marked.columns == header.columns && marked.rows == header.rows,
                      "calibration: a byte-order mark in front changed the header read");
    }
    return 0;
}
