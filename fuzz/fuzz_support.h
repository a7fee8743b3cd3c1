#pragma once
// What the fuzz targets share: a scratch folder per process that is the program and user folder of a
// program state made once, the input written there as the file a reader opens, and a check that stops
// the run (a finding, like a crash) when a save does not read back as it should.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zefo::fuzz {

// The scratch folder, with "bin/" and "CrossSections/" in it; the program state in force has it as its
// program and user folder. Made on first use under $TMPDIR, else /dev/shm when there is one (saves sync
// their files), and removed when the process ends.
const std::filesystem::path& Scratch();

// Writes the bytes to path (replacing the file) and returns path.
std::filesystem::path WriteInput(const std::filesystem::path& path, const std::uint8_t* data,
                                 std::size_t size);
// The same for bytes held in a string (a variant of the input).
std::filesystem::path WriteInput(const std::filesystem::path& path, std::string_view bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// The bytes with a UTF-8 byte-order mark put in front, or without the one they start with: a reader that
// skips the mark reads both alike.
std::string OtherByteOrderMarking(std::string_view bytes);

// The bytes without the UTF-8 byte-order marks in front and after each LF, where every format starts a
// line (two files joined, each saved with a mark, hold one at the start of a later line): a reader that
// skips the marks in front of any line reads both alike.
std::string WithoutLineStartMarks(std::string_view bytes);

// Whether the bytes, behind any UTF-8 byte-order marks, are text an editor saved as "Unicode": a UTF-16 mark
// (FF FE, FE FF) in front, or the first two characters ASCII stored in two bytes each. The targets judge
// it on their own, so that a reader that takes such a file for 8-bit text is found.
bool IsUtf16Text(std::string_view bytes);

// Stops the run with what, when ok is false.
void Require(bool ok, std::string_view what);

// Equal to a relative 1e-4 (the writers print 5 significant digits).
bool Close(double a, double b);

} // namespace zefo::fuzz
