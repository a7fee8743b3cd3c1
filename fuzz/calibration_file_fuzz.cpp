// Calibration file headers (.cal): the header check of the block calibration dialog. Counts are kept as
// read; a good header has at least two columns and two rows.
#include "fuzz_support.h"

#include "dialogs/beamline/calibration_file.h"

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.cal", data, size);
    const CalibrationHeader header = ReadCalibrationHeader(in);
    fuzz::Require(header.status != CalibrationHeader::Status::Absent, "calibration: a written file is absent");
    if (header.status == CalibrationHeader::Status::Good)
        fuzz::Require(header.columns >= 2 && header.rows && *header.rows >= 2, "calibration: a bad header taken");
    return 0;
}
