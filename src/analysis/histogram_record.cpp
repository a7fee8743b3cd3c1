/*
 * Reads and writes one- and two-dimensional spectra as plain text, ROOT macros and two binary
 * layouts, with a run header of fixed byte fields kept beside the cells. The dimension and kind
 * held by G_spectre choose the format. Open comes first and fills the geometry and run header; a
 * binary file then stays open just behind its header for the cell reads, while text is opened
 * again by name when its cells are read. Binary writing runs CreateCells, WriteCells, CommitCells
 * on a temporary file. Text writers build the whole text in memory first. Failures return negative
 * codes, with a message if the caller gave a string.
 */
#include "analysis/histogram_record.h"

#include "base/number_text.h"
#include "base/text_lines.h"
#include "numerics/histogram_text.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

namespace zefo {

namespace {

constexpr std::size_t kLineLimit = 200;     // characters of a text line; a longer one is damaged

// Cell types chosen by the kind, per dimension.
constexpr int kCellTypes2D[7] = {G_spectre::kWord, G_spectre::kWord, G_spectre::kFloat, G_spectre::kWord,
                                 G_spectre::kWord, G_spectre::kWord, G_spectre::kWord};
// The kind is the index, so SetKind(2) on a one-dimensional spectrum picks kLong. SetKind checks
// the kind against the table length before it looks here.
constexpr int kCellTypes1D[6] = {G_spectre::kFloat, G_spectre::kFloat, G_spectre::kLong,
                                 G_spectre::kLong,  G_spectre::kLong,  G_spectre::kLong};

// Indexed by the cell type number, so the order must stay that of the G_spectre constants.
// ReadSpaHeader turns the position of a matching word back into a cell type.
const char* const kCellWords[4] = {"word", "long", "float", "double"};
// Same index as kCellWords; MakeRunHeader stores the tag in the four bytes at 102.
const char* const kCellTags[4] = {"I*2", "I*4", "F*4", "D*8"};

// A NUL character counts as a separator too, because strchr also matches the terminator of its
// string. The semicolon is not in the set, so macro arguments must be cut at their parenthesis
// before they are split.
bool IsSeparator(char c) { return std::strchr(" \t(),[]{|}", c) != nullptr; }

// The numbers of a text line; a word (a token starting with a letter from 'B' to 'y') reads as -777.
// False when a token is neither.
bool Tokens(std::string_view line, std::vector<double>& out)
{
    // Splits at separators and parses each token in full, so "(3 4) 17" gives 3, 4, 17. A line of
    // separators alone returns true with an empty list, which is why callers also check the count.
    // On false, the numbers ahead of the bad token stay in out.
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i]))
            ++i;
        std::size_t end = i;
        while (end < line.size() && !IsSeparator(line[end]))
            ++end;
        // Nothing but separators was left, so the line is finished.
        if (end == i)
            break;
        const std::string_view token = line.substr(i, end - i);
        i = end;
        if (token[0] >= 'B' && token[0] <= 'y') {
            out.push_back(-777.0);
            continue;
        }
        double v = 0.0;
        // from_chars accepts a leading minus but no plus, so a plus is stepped over here.
        const char* first = token.data() + (token[0] == '+' ? 1 : 0);
        const auto [stop, ec] = std::from_chars(first, token.data() + token.size(), v);
        // The whole token must be used up: "12abc" parses as 12 but stops early and is refused.
        // Values that overflow or are infinite are refused as well, so callers work with finite
        // numbers.
        if (ec != std::errc{} || stop != token.data() + token.size() || !std::isfinite(v))
            return false;
        out.push_back(v);
    }
    return true;
}

// A text file read line by line, with the place of the last line for messages.
struct TextSource {
    FileHandle file;
    // Reads through the raw pointer of file. Being declared after it, the reader is destroyed
    // before the file is closed.
    std::unique_ptr<TextLineReader> lines;
    std::string name;
    // Stays 0 when the file cannot be measured; percentRead then reports 0 instead of dividing by
    // it.
    long size = 0;

    bool open(const std::string& path, std::string* error)
    {
        name = path;
        std::string why;
        file = OpenTextFile(path, &why);
        if (!file) {
            if (error)
                *error = why;
            return false;
        }
        // The length is taken by seeking to the end. The rewind must come before the reader is
        // made, or reading would start at the end of the file.
        if (std::fseek(file.get(), 0, SEEK_END) == 0) {
            size = std::ftell(file.get());
            std::rewind(file.get());
        }
        lines = std::make_unique<TextLineReader>(file.get(), kLineLimit);
        return true;
    }
    // The share of the file read so far, in percent.
    int percentRead() const
    {
        // Takes the stream's own position: at byte 50 of 200 the result is 25. A failed ftell
        // gives a negative position and reads as 0 percent.
        const long at = std::ftell(file.get());
        return size > 0 && at >= 0 ? static_cast<int>(std::min(100.0, 100.0 * double(at) / double(size))) : 0;
    }
    // The next line; false at the end, or with a message for a line that is no text.
    bool next(std::string& line, std::string* error, bool& damaged)
    {
        // False has two meanings, and damaged tells them apart: unset, the file simply ended; set,
        // the read failed and error already holds the message. Callers loop until false and then
        // test damaged. The flag is cleared at each call, so it describes the latest one only.
        damaged = false;
        if (!lines->next(line)) {
            if (lines->failed()) {
                damaged = true;
                if (error)
                    *error = name + ": the file could not be read to its end.";
            }
            return false;
        }
        // A line cut at the limit or holding a NUL ends the reading here, so a binary file opened
        // as text gets a clear message instead of a confusing number error.
        if (lines->cut() || lines->hasNul()) {
            damaged = true;
            if (error)
                *error = where() + (lines->hasNul() ? "binary data in a text spectrum."
                                                    : "the line is longer than 200 characters.");
            return false;
        }
        return true;
    }
    // The line number is that of the last line fetched, so a message must be built before next is
    // called again.
    std::string where() const { return name + ", line " + std::to_string(lines->lineNumber()) + ": "; }
};

// Hands the code straight back, so a caller can store the message and return in one statement. A
// null error drops the text but keeps the code.
int Fail(std::string* error, std::string text, int code)
{
    if (error)
        *error = std::move(text);
    return code;
}

// Fills the field exactly: short text is padded with blanks, long text is cut, and bytes past the
// header's end are skipped. "X_Y" in a field of 16 becomes three letters and 13 blanks; an empty
// text blanks the field.
void PutText(RunHeader& h, std::size_t at, std::size_t width, std::string_view text)
{
    for (std::size_t i = 0; i < width && at + i < h.size(); ++i)
        h[at + i] = i < text.size() ? text[i] : ' ';
}

// There is no range check here: at plus the size of T must lie within the header. The value goes
// through its unsigned type first so that negative numbers shift as plain bits. An int32 of 32767
// is stored as the bytes FF 7F 00 00.
template <class T>
void PutBinary(RunHeader& h, std::size_t at, T value)
{
    // Little-endian, as the binary run files hold it.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        h[at + i] = static_cast<char>((static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value)) >> (8 * i)) & 0xFF);
}

// Text of the header from at up to its first blank.
std::string HeaderWord(const RunHeader& h, std::size_t at, std::size_t width)
{
    // A field without a blank is returned at its full width. A name with a blank inside loses the
    // rest: "Gamma ray" comes back as "Gamma".
    std::string text(h.data() + at, width);
    return text.substr(0, text.find(' '));
}

// The arguments of a "SetBinContent(" call found at at: the text up to the closing parenthesis.
std::string_view BinArguments(std::string_view line, std::size_t at)
{
    // 14 is the length of "SetBinContent(". From "h->SetBinContent(12,3.5);" this leaves "12,3.5",
    // which Tokens can split. Without a closing parenthesis the rest of the line is taken.
    const std::string_view rest = line.substr(at + 14);
    return rest.substr(0, rest.find(')'));
}

// Zero and negative counts are refused too, so a false result also means both sizes are at least
// 1. The product is formed in 64 bits; callers bound the sizes beforehand so that it cannot
// overflow.
bool TooManyCells(long long nx, long long ny) { return nx < 1 || ny < 1 || nx * ny > kMaxSpectrumCells; }

// The counts as the file gives them: whole numbers as such, any other (huge, fractional) as read.
std::string CellCountText(double nx, double ny)
{
    // Fifteen significant digits print 4096 as "4096", 2.5 as "2.5" and 1e20 as "1e+20", so a
    // refused count appears in the message without being converted to an integer first.
    const auto count = [](double n) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", n);
        return std::string(text);
    };
    return count(nx) + " x " + count(ny) + " channels, which no spectrum holds (at most " +
           std::to_string(kMaxSpectrumCells) + " cells)";
}

// The int32 stored at at of the run header.
std::int32_t HeaderInt(const RunHeader& h, std::size_t at)
{
    // Reverses PutBinary for 32-bit fields. The step through unsigned char matters: where char is
    // signed, a byte of FF would otherwise widen to all ones and overwrite the higher bytes.
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(h[at + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}

} // namespace

// Takes the cell type as given; only SetKind derives it from the kind.
G_spectre::G_spectre(int dimension, int kind, int cellType) { Init(dimension, kind, cellType); }

void G_spectre::Init(int dimension, int kind, int cellType)
{
    // Every dimension other than 1 becomes 2, and the cell type is held in 0..3 because it indexes
    // the four-entry name tables. Binary kinds are 1 to 3 in two dimensions, and 3 and 4 in one.
    // The flag decides which branch Open takes, so it has to be recomputed whenever the dimension
    // or kind changes.
    m_dimension = dimension == 1 ? 1 : 2;
    m_kind = kind;
    m_cellType = std::clamp(cellType, 0, 3);
    m_binary = m_dimension == 2 ? (kind >= 1 && kind <= 3) : (kind == 3 || kind == 4);
}

void G_spectre::SetKind(int kind)
{
    // A kind outside the table keeps the present cell type. Going through Init keeps the binary
    // flag in step with the new kind.
    int cellType = m_cellType;
    if (m_dimension == 2 && kind >= 0 && kind < 7)
        cellType = kCellTypes2D[kind];
    else if (m_dimension == 1 && kind >= 0 && kind < 6)
        cellType = kCellTypes1D[kind];
    Init(m_dimension, kind, cellType);
}

// Fills a fresh header with defaults, the labels and the time passed in. It starts from blanks, so
// bytes that no field claims stay blank, and so do the sizes and ranges at 106 to 129 until
// SetRunHeaderGeometry writes them. The spectrum's dimension and cell type must be settled before
// the call.
void MakeRunHeader(RunHeader& h, const G_spectre& spectrum, const std::tm& now, int& runCounter)
{
    h.fill(' ');
    const bool twoD = spectrum.Dimension() == 2;
    PutBinary<std::int16_t>(h, 0, 3);
    PutBinary<std::int32_t>(h, 2, runCounter);
    char text[32];
    // The number is left-aligned in four places: counter 7 gives "RUN = 7" followed by three
    // blanks, and PutText pads the remaining bytes of the field.
    std::snprintf(text, sizeof text, "RUN = %-4d", runCounter);
    PutText(h, 18, 16, text);
    PutBinary<std::int32_t>(h, 34, 1);
    h[38] = twoD ? '2' : '1';
    h[39] = 'D';
    PutText(h, 50, 16, twoD ? "X_Y" : "X");
    // tm counts months from 0 and years from 1900. The remainders keep each part within its
    // digits, so the text cannot outgrow its field even for odd input.
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.tm_mday % 100, (now.tm_mon + 1) % 100,
                  (now.tm_year + 1900) % 10000);
    PutText(h, 66, 12, text);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour % 100, now.tm_min % 100, now.tm_sec % 100);
    PutText(h, 78, 8, text);
    PutBinary<std::int32_t>(h, 86, 1);
    PutBinary<std::int32_t>(h, 90, 32767);
    PutBinary<std::int32_t>(h, 94, twoD ? 32767 : 0);
    // The size is stored in bits, so a 2-byte cell gives 16.
    PutBinary<std::int32_t>(h, 98, static_cast<std::int32_t>(spectrum.CellSize() * 8));
    PutText(h, 102, 4, kCellTags[spectrum.CellType()]);
    PutText(h, 130, 80, "");
    PutText(h, 210, 16, "X");
    PutText(h, 226, 32, twoD ? "Y" : "Events");
    PutBinary<std::int16_t>(h, 258, 1);
    // The header above took the old value; the next one gets the successor. After 9999 the count
    // returns to 1, which keeps it within the four places of the run text.
    runCounter = runCounter + 1 > 9999 ? 1 : runCounter + 1;
}

namespace {

// A range bound as the header's 32-bit field holds it: truncated, and bounds beyond the field (from a
// damaged file) held at its ends rather than converted out of range.
std::int32_t headerBound(double value)
{
    // Only NaN differs from itself. It has to leave here, since clamp would pass it on and
    // converting NaN to an integer is undefined.
    if (!(value == value))
        return 0;
    // A double holds both 32-bit limits exactly, so a clamped value always converts. A bound of
    // 2.7 is stored as 2 and 1e12 as 2147483647.
    const double low = std::numeric_limits<std::int32_t>::min();
    const double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

} // namespace

void SetRunHeaderGeometry(RunHeader& h, const SpectrumGeometry& g, int dimension)
{
    // A one-dimensional spectrum stores 0 for ny and for the y range, and Open turns an ny of 0
    // back into 1. Fractions of the ranges are lost in these integer fields, so code that needs
    // exact bounds must use the geometry itself.
    const bool twoD = dimension == 2;
    PutBinary<std::int32_t>(h, 106, g.nx);
    PutBinary<std::int32_t>(h, 110, twoD ? g.ny : 0);
    PutBinary<std::int32_t>(h, 114, headerBound(g.xmin));
    PutBinary<std::int32_t>(h, 118, twoD ? headerBound(g.ymin) : 0);
    PutBinary<std::int32_t>(h, 122, headerBound(g.xmax));
    PutBinary<std::int32_t>(h, 126, twoD ? headerBound(g.ymax) : 0);
}

// Takes name and axis labels from the run header, each only up to its first blank. The sizes are
// passed separately, and a one-dimensional spectrum hands on -1 in place of ny.
std::string SpaHeaderText(const G_spectre& spectrum, const RunHeader& h, int nx, int ny)
{
    const std::string date = std::string(h.data() + 69, 3) + " " + std::string(h.data() + 66, 2) + " " +
                             std::string(h.data() + 78, 8) + " " + std::string(h.data() + 73, 4);
    return SpaHeaderLines(HeaderWord(h, 50, 16), nx, spectrum.Dimension() == 2 ? ny : -1, date,
                          kCellWords[spectrum.CellType()], HeaderWord(h, 210, 16), HeaderWord(h, 226, 32));
}

// Copies the description only. The handle, the open input, the output under way and the cell
// counter stay those of the target, so a copy cannot continue reading where the other stands.
void G_spectre::CopyFrom(const G_spectre& other)
{
    Init(other.m_dimension, other.m_kind, other.m_cellType);
    m_fileName = other.m_fileName;
    HistName = other.HistName;
    XTitle = other.XTitle;
    YTitle = other.YTitle;
    m_headed = other.m_headed;
    m_surpherHeader = other.m_surpherHeader;
}

int G_spectre::SetHandle(int value)
{
    // Takes the value only while the handle is negative. A handle of 0 or more is kept and
    // returned: after Close a call with 5 gives 5, and a second call with 7 still gives 5.
    if (m_handle < 0)
        m_handle = value;
    return m_handle;
}

void G_spectre::Close()
{
    m_file.reset();
    m_output.reset();   // an uncommitted temporary file is discarded
    // Being negative, this lets SetHandle assign a new value later.
    m_handle = -3;
}

namespace {

// Builds the number byte by byte, so the result does not depend on the machine's byte order. The
// unsigned type keeps the shifts free of sign trouble; the bytes 10 27 give 10000. The caller must
// supply sizeof(T) bytes.
template <class T>
T LittleEndian(const unsigned char* bytes)
{
    std::make_unsigned_t<T> v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i));
    return static_cast<T>(v);
}

// The bits are assembled first and then copied, because memcpy reinterprets them without breaking
// the aliasing rules.
double LittleEndianDouble(const unsigned char* bytes)
{
    const std::uint64_t bits = LittleEndian<std::uint64_t>(bytes);
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

// Returns 0 for a binary file, kTextScanned for text and a negative code on failure, and stores
// the same value in m_handle. A binary file changes geometry only after all checks have passed,
// but the run header may already be filled when a later check fails.
int G_spectre::Open(SpectrumGeometry& geometry, RunHeader& header, const std::tm& now, int& runCounter,
                    std::string* error)
{
    int result = 0;
    if (m_binary) {
        // Two binary layouts can be read: kind 2 in two dimensions, and kind 3 in two or kind 4 in
        // one. The remaining binary kinds are turned away before the file is touched.
        const bool surpher = m_dimension == 2 && m_kind == 2;
        const bool tevan = (m_dimension == 2 && m_kind == 3) || (m_dimension == 1 && m_kind == 4);
        if (!surpher && !tevan) {
            m_handle = Fail(error, m_fileName + ": the laboratory binary format (.spc) has no known cell layout; "
                                                "save the spectrum as text.", -1);
            return m_handle;
        }
        std::string why;
        FileHandle file = OpenTextFile(m_fileName, &why);
        if (!file) {
            m_handle = Fail(error, why, -1);
            return m_handle;
        }
        unsigned char head[260] = {};
        // The header lengths are 200 and 260 bytes. Exactly that many are read, which leaves the
        // stream on the first cell.
        const std::size_t size = surpher ? 200 : 260;
        if (std::fread(head, 1, size, file.get()) != size) {
            m_handle = Fail(error, m_fileName + ": the file ends inside its " + std::to_string(size) +
                                       "-byte header.", -1);
            return m_handle;
        }
        SpectrumGeometry g;
        if (surpher) {
            // Kept whole so that CreateCells can write back the bytes that are not interpreted
            // here.
            std::memcpy(m_surpherHeader.data(), head, m_surpherHeader.size());
            // The sizes are 16-bit fields, so 65535 is the most either can be.
            g.nx = LittleEndian<std::uint16_t>(head + 4);
            g.ny = LittleEndian<std::uint16_t>(head + 6);
            g.xmin = LittleEndianDouble(head + 8);
            g.xmax = LittleEndianDouble(head + 16);
            g.ymin = LittleEndianDouble(head + 24);
            g.ymax = LittleEndianDouble(head + 32);
            // This layout carries no run header, so one is made and a run number used up. It
            // happens before the range and size checks, so a file refused there has still advanced
            // the counter.
            MakeRunHeader(header, *this, now, runCounter);
        } else {
            std::memcpy(header.data(), head, 260);
            // Reads the low two bytes of fields that SetRunHeaderGeometry writes as 32 bits. In
            // little-endian order those hold the whole count up to 65535.
            g.nx = LittleEndian<std::uint16_t>(head + 106);
            g.ny = LittleEndian<std::uint16_t>(head + 110);
            if (g.ny == 0 || m_dimension == 1)
                g.ny = 1;
            // The order differs from the other layout: both minima come first here, then both
            // maxima.
            g.xmin = LittleEndian<std::int32_t>(head + 114);
            g.ymin = LittleEndian<std::int32_t>(head + 118);
            g.xmax = LittleEndian<std::int32_t>(head + 122);
            g.ymax = LittleEndian<std::int32_t>(head + 126);
        }
        // Matters for the ranges stored as doubles, which can hold any bit pattern; those read
        // from integers are always finite.
        if (!std::isfinite(g.xmin) || !std::isfinite(g.xmax) || !std::isfinite(g.ymin) || !std::isfinite(g.ymax)) {
            m_handle = Fail(error, m_fileName + ": the header's ranges are not numbers.", -1);
            return m_handle;
        }
        if (TooManyCells(g.nx, g.ny)) {
            m_handle = Fail(error, m_fileName + ": the header gives " + CellCountText(g.nx, g.ny) + ".", -1);
            return m_handle;
        }
        // Both ends count as channels, so the range is one longer than the difference: 0 to 1023
        // in 1024 channels gives a step of 1.
        g.dx = (g.xmax - g.xmin + 1) / g.nx;
        g.dy = (g.ymax - g.ymin + 1) / g.ny;
        geometry = g;
        // A TEVAN header already holds its own sizes and ranges and is left as read.
        if (surpher)
            SetRunHeaderGeometry(header, geometry, m_dimension);
        // Ownership passes from the local handle to a shared pointer that closes the stream with
        // its last owner. The position is kept, and readRaw continues from it.
        m_file = std::shared_ptr<std::FILE>(file.release(), [](std::FILE* f) { std::fclose(f); });
        m_cellsRead = 0;
        m_handle = 0;
        return 0;
    }
    if (LaboratoryText())
        result = ReadSpaHeader(geometry, header, now, runCounter, error);
    else
        result = ScanText(geometry, header, now, runCounter, error);
    // Runs after the scan because ReadSpaHeader can change m_dimension to that of the file. A
    // failed scan leaves the geometry fields of the header alone.
    if (result == kTextScanned)
        SetRunHeaderGeometry(header, geometry, m_dimension);
    m_handle = result;
    return result;
}

int G_spectre::ReadSpaHeader(SpectrumGeometry& geometry, RunHeader& header, const std::tm& now, int& runCounter,
                             std::string* error)
{
    TextSource in;
    if (!in.open(m_fileName, error))
        return -2;
    std::string lines[6];
    for (int i = 0; i < 6; ++i) {
        bool damaged = false;
        if (!in.next(lines[i], error, damaged))
            return damaged ? -4
                           : Fail(error, m_fileName + ": the file ends inside its six header lines.", -4);
    }
    const std::string& first = lines[0];
    // The two quotes are found in turn; a missing first one carries npos into q2, so a single test
    // covers both.
    const std::size_t q1 = first.find('"'), q2 = q1 == std::string::npos ? q1 : first.find('"', q1 + 1);
    if (q2 == std::string::npos)
        return Fail(error, m_fileName + ", line 1: no quoted spectrum name.", -3);
    // At most 15 characters, so the 16-byte header field still ends in a blank.
    const std::string name = first.substr(q1 + 1, std::min<std::size_t>(q2 - q1 - 1, 15));
    // The search starts behind the closing quote, so parentheses inside the name are not taken for
    // the channel counts.
    const std::size_t open = first.find('(', q2), close = open == std::string::npos ? open : first.find(')', open);
    if (close == std::string::npos)
        return Fail(error, m_fileName + ", line 1: no channel counts in parentheses.", -4);
    std::vector<double> sizes;
    if (!Tokens(std::string_view(first).substr(open + 1, close - open - 1), sizes) || sizes.empty() ||
        sizes.size() > 2)
        return Fail(error, m_fileName + ", line 1: the channel counts \"" + first.substr(open, close - open + 1) +
                               "\" are not one or two numbers.", -4);
    // The number of counts sets the dimension: "(1024)" is one-dimensional, "(64,32)" is
    // two-dimensional with nx 64 and ny 32.
    const int dimension = static_cast<int>(sizes.size());
    const double nx = sizes[0], ny = dimension == 2 ? sizes[1] : 1.0;
    if (nx == 0)
        return Fail(error, m_fileName + ", line 1: the spectrum has no channels.", -1);
    // The bounds are tested before the casts, since converting a huge double to an integer is
    // undefined. A word between the parentheses arrives as -777 and fails the test for negative
    // values.
    if (nx != std::floor(nx) || ny != std::floor(ny) || nx < 0 || ny < 0 || nx > 65535 || ny > 65535 ||
        TooManyCells(static_cast<long long>(nx), static_cast<long long>(ny)))
        return Fail(error, m_fileName + ", line 1: " +
                               CellCountText(nx, ny) + ".", -1);
    std::vector<double> typeLine;
    // The result is ignored on purpose: only the first number counts, and Tokens keeps what it
    // read before a token it cannot parse.
    Tokens(lines[3], typeLine);
    if (typeLine.empty() || typeLine[0] != dimension)
        return Fail(error, m_fileName + ", line 4: the dimension does not match the " + std::to_string(dimension) +
                               " channel count(s) of line 1.", -5);
    // The type word begins at the first character that is neither blank nor digit: in "2 word"
    // that is the w.
    const std::size_t word = lines[3].find_first_not_of(" \t0123456789");
    if (word == std::string::npos)
        return Fail(error, m_fileName + ", line 4: no cell type (word, long, float or double).", -6);
    int cellType = -1;
    // Three letters are enough to tell the four words apart, so "words" or "longs" are accepted
    // too.
    for (int t = 0; t < 4; ++t)
        if (lines[3].compare(word, 3, kCellWords[t], 3) == 0)
            cellType = t;
    if (cellType < 0)
        return Fail(error, m_fileName + ", line 4: \"" + lines[3].substr(word) + "\" is not a cell type.", -7);
    // Parameter names: the first quoted text, and for 2-D the quoted text after the first blank.
    const auto quoted = [](const std::string& line, std::size_t from) -> std::string {
        // A missing quote yields an empty name, which the defaults below replace. Names are cut to
        // 15 characters like the spectrum name.
        const std::size_t a = line.find('"', from);
        const std::size_t b = a == std::string::npos ? a : line.find('"', a + 1);
        return b == std::string::npos ? std::string() : line.substr(a + 1, std::min<std::size_t>(b - a - 1, 15));
    };
    std::string xName = quoted(lines[4], 0), yName;
    if (dimension == 2) {
        const std::size_t blank = lines[4].find(' ');
        yName = blank == std::string::npos ? std::string() : quoted(lines[4], blank);
    }
    if (xName.empty())
        xName = "Param1";
    if (yName.empty())
        yName = "Param2";

    // The dimension and cell type of the file replace those the object had, and the kind becomes 0
    // or 2, both text kinds. This must precede MakeRunHeader, which reads them for its labels,
    // cell size and type tag.
    Init(dimension, dimension == 2 ? 0 : 2, cellType);
    MakeRunHeader(header, *this, now, runCounter);
    PutText(header, 50, 16, name);
    PutText(header, 210, 16, xName);
    PutText(header, 226, 32, dimension == 2 ? yName : std::string("Events"));
    // The date line: "*** month day time year".
    const std::string& date = lines[1];
    // The stars must open the line. Without them, or with fewer than four parts behind them, the
    // date and time from now stay in the header.
    if (date.rfind("***", 0) == 0) {
        std::vector<std::string> parts;
        // Starts behind the three stars and splits at runs of blanks; the last part runs to the
        // end of the line.
        for (std::size_t i = 3; i < date.size();) {
            const std::size_t a = date.find_first_not_of(' ', i);
            if (a == std::string::npos)
                break;
            const std::size_t b = std::min(date.find(' ', a), date.size());
            parts.push_back(date.substr(a, b - a));
            i = b;
        }
        if (parts.size() >= 4) {
            // Rewrites the date field as day, dash, month, dash, year in bytes 66 to 76, covering
            // the ten characters put there earlier. A one-digit day gets a leading zero, so 7
            // becomes "07". The time goes to byte 78.
            PutText(header, 68, 1, "-");
            PutText(header, 69, 3, parts[0]);
            PutText(header, 72, 1, "-");
            PutText(header, 66, 2, parts[1].size() == 1 ? "0" + parts[1] : parts[1]);
            PutText(header, 78, 8, parts[2]);
            PutText(header, 73, 4, parts[3]);
        }
    }
    geometry.nx = static_cast<int>(nx);
    geometry.ny = static_cast<int>(ny);
    geometry.xmin = geometry.ymin = 0.0;
    // Positions are the channel numbers themselves: 1024 channels run from 0 to 1023 in steps of
    // 1.
    geometry.xmax = nx - 1;
    geometry.ymax = ny - 1;
    geometry.dx = geometry.dy = 1.0;
    return kTextScanned;
}

// Finds sizes and ranges without keeping a single cell. There are three forms: one-dimensional
// columns, two-dimensional columns and the ROOT macro. The cell readers later go through the text
// again with this geometry. A run number is used even when the scan then fails.
int G_spectre::ScanText(SpectrumGeometry& geometry, RunHeader& header, const std::tm& now, int& runCounter,
                        std::string* error)
{
    TextSource in;
    if (!in.open(m_fileName, error))
        return -2;
    MakeRunHeader(header, *this, now, runCounter);
    std::string line;
    bool damaged = false;
    std::vector<double> numbers;
    if (m_dimension == 1 && !Root()) {
        // Plain columns: a head line, then one cell a line, its position first.
        in.next(line, error, damaged);
        int n = 0;
        // Started beyond any expected position and the wrong way round, so the first line sets
        // both ends.
        double xmin = 1e50, xmax = -1e50;
        while (in.next(line, error, damaged)) {
            if (!Tokens(line, numbers) || numbers.empty())
                return Fail(error, in.where() + "\"" + line + "\" holds no position and content.", -4);
            xmin = std::min(xmin, numbers[0]);
            xmax = std::max(xmax, numbers[0]);
            // Counted before more is read, so an endless file stops as soon as it passes the
            // limit.
            if (++n > kMaxSpectrumCells)
                return Fail(error, in.where() + "more lines than any spectrum has channels.", -1);
        }
        if (damaged)
            return -4;
        if (n < 2)
            return Fail(error, m_fileName + ": a spectrum needs at least 2 channel lines after its head line.", -1);
        // Positions are points and not edges, so n of them span n - 1 steps: five lines from 0 to
        // 8 give a step of 2. Two lines at least are needed for that division.
        geometry = {n, 1, xmin, xmax, 0.0, 0.0, (xmax - xmin) / (n - 1), 0.0};
        return kTextScanned;
    }
    if (m_dimension == 2 && !Root()) {
        // Plain columns "x y content": the ranges are the extremes of the first two numbers, unless the
        // file starts with the three header lines that this program writes (sizes, x and y ranges); then
        // those give the grid and the data lines their positions on it.
        long long xmin = std::numeric_limits<long long>::max(), xmax = std::numeric_limits<long long>::min();
        long long ymin = xmin, ymax = xmax;
        bool any = false;
        std::vector<std::vector<double>> headers;
        while (in.next(line, error, damaged)) {
            if (line.find_first_not_of(" \t,") == std::string::npos)
                continue;
            // The mark is the one AsciiSpectrumHeaderText writes. Only the text before it is
            // parsed, and header lines have to come ahead of the cells and number no more than
            // three.
            if (const std::size_t mark = line.find(" - header:"); mark != std::string::npos) {
                if (any || headers.size() >= 3 || !Tokens(std::string_view(line).substr(0, mark), numbers) ||
                    numbers.size() < 2)
                    return Fail(error, in.where() + "\"" + line + "\" is not one of the three header lines.", -4);
                headers.push_back(numbers);
                continue;
            }
            // The limit of 1e9 keeps the conversions below in range, and the size of the span
            // computed later within 64 bits. Content is not required yet; readTextCells insists on
            // it.
            if (!Tokens(line, numbers) || numbers.size() < 2 || std::abs(numbers[0]) > 1e9 || std::abs(numbers[1]) > 1e9)
                return Fail(error, in.where() + "\"" + line + "\" is not a line of x, y and content.", -4);
            // Truncates toward zero, just as readTextCells does for files without header lines, so
            // both passes agree on the cell.
            const long long x = static_cast<long long>(numbers[0]), y = static_cast<long long>(numbers[1]);
            xmin = std::min(xmin, x);
            xmax = std::max(xmax, x);
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
            any = true;
        }
        if (damaged)
            return -4;
        // Remembered for readTextCells, which then skips the header lines and maps positions
        // through the steps instead of subtracting the minimum.
        m_headed = !headers.empty();
        if (m_headed) {
            if (headers.size() != 3)
                return Fail(error, m_fileName + ": " + std::to_string(headers.size()) +
                                       " of the three header lines (sizes, x range, y range).", -4);
            const double nx = headers[0][0], ny = headers[0][1];
            if (nx != std::floor(nx) || ny != std::floor(ny) || nx < 0 || ny < 0 || nx > 65535 || ny > 65535 ||
                TooManyCells(static_cast<long long>(nx), static_cast<long long>(ny)))
                return Fail(error, m_fileName + ", line 1: " +
                                       CellCountText(nx, ny) + ".", -1);
            SpectrumGeometry g{static_cast<int>(nx), static_cast<int>(ny), headers[1][0], headers[1][1],
                               headers[2][0], headers[2][1], 1.0, 1.0};
            // The range ends are the first and last grid points: 11 points from 0 to 5 give a step
            // of 0.5. A single point has no step, so 1 stands in.
            g.dx = g.nx > 1 ? (g.xmax - g.xmin) / (g.nx - 1) : 1.0;
            g.dy = g.ny > 1 ? (g.ymax - g.ymin) / (g.ny - 1) : 1.0;
            // A zero step with several cells would put them all at one position, and readTextCells
            // divides by the step.
            if (!std::isfinite(g.dx) || !std::isfinite(g.dy) || (g.nx > 1 && g.dx == 0.0) || (g.ny > 1 && g.dy == 0.0))
                return Fail(error, m_fileName + ", lines 2 and 3: the header's ranges leave no room for " +
                                       std::to_string(g.nx) + " x " + std::to_string(g.ny) + " cells.", -1);
            geometry = g;
            return kTextScanned;
        }
        if (!any)
            return Fail(error, m_fileName + ": the file holds no cells.", -1);
        if (TooManyCells(xmax - xmin + 1, ymax - ymin + 1) || xmax - xmin + 1 > 65535 || ymax - ymin + 1 > 65535)
            return Fail(error, m_fileName + ": the cells span " + CellCountText(xmax - xmin + 1, ymax - ymin + 1) + ".",
                        -1);
        // Without header lines each whole number is a cell: x from 10 to 19 gives 10 channels.
        // Positions that no line mentions are allowed and read as zero later.
        geometry = {static_cast<int>(xmax - xmin + 1), static_cast<int>(ymax - ymin + 1), double(xmin), double(xmax),
                    double(ymin), double(ymax), 1.0, 1.0};
        return kTextScanned;
    }
    // ROOT macro: "TH1F(" or "TH2F(" (or the D forms), two quoted texts, then sizes and ranges.
    const char* tags[2] = {m_dimension == 1 ? "TH1F(" : "TH2F(", m_dimension == 1 ? "TH1D(" : "TH2D("};
    std::size_t at = std::string::npos;
    // Stops at the first line with either tag and leaves that line in place for the parsing below.
    while (in.next(line, error, damaged)) {
        at = line.find(tags[0]);
        if (at == std::string::npos)
            at = line.find(tags[1]);
        if (at != std::string::npos)
            break;
    }
    if (damaged)
        return -4;
    if (at == std::string::npos)
        return Fail(error, m_fileName + ": no " + std::string(tags[0]) + " histogram in the macro.", -9);
    const std::string where = in.where();
    // Both tags are five characters long, so the arguments start there whichever was found.
    std::string rest = line.substr(at + 5);
    // Takes the name, then the title, cutting rest behind each closing quote. What remains begins
    // with the channel counts.
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        const std::size_t a = rest.find('"');
        const std::size_t b = a == std::string::npos ? a : rest.find('"', a + 1);
        if (b == std::string::npos)
            return Fail(error, where + (i == 0 ? "no histogram name." : "no histogram title."), i == 0 ? -10 : -11);
        texts[i] = rest.substr(a + 1, b - a - 1);
        rest = rest.substr(b + 1);
    }
    HistName = texts[0];
    if (m_dimension == 1) {
        XTitle = texts[1];
    } else if (const std::size_t colon = texts[1].find(':'); colon != std::string::npos) {
        YTitle = texts[1].substr(0, colon);
        XTitle = texts[1].substr(colon + 1);
    } else {
        YTitle = texts[1];
    }
    // Stops at the first closing parenthesis, so a bin call following on the same line is not
    // mixed in. The count decides whether the arguments will do: three numbers for one dimension,
    // six for two.
    Tokens(rest.substr(0, rest.find(')')), numbers);
    const std::size_t wanted = m_dimension == 1 ? 3 : 6;
    if (numbers.size() < wanted)
        return Fail(error, where + "the histogram's channel counts and ranges are incomplete.", numbers.empty() ? -12 : -13);
    const double nx = numbers[0], xmin = numbers[1], xmax = numbers[2];
    const double ny = m_dimension == 2 ? numbers[3] : 1.0, ymin = m_dimension == 2 ? numbers[4] : 0.0,
                 ymax = m_dimension == 2 ? numbers[5] : 0.0;
    if (!(xmax > xmin) || (m_dimension == 2 && !(ymax > ymin)))
        return Fail(error, where + "a histogram range is empty.", -14);
    if (nx < 2)
        return Fail(error, where + "fewer than 2 x channels.", m_dimension == 1 ? -1 : -21);
    if (m_dimension == 2 && ny < 2)
        return Fail(error, where + "fewer than 2 y channels.", -22);
    if (nx > 65535 || ny > 65535 || TooManyCells(static_cast<long long>(nx), static_cast<long long>(ny)))
        return Fail(error, where + CellCountText(nx, ny) + ".", -1);
    // ROOT ranges are the outer edges of the bins, so the step divides by the number of bins and
    // not by one less: 100 bins from 0 to 50 are 0.5 wide.
    geometry = {static_cast<int>(nx), static_cast<int>(ny), xmin, xmax, ymin, ymax, (xmax - xmin) / nx,
                m_dimension == 2 ? (ymax - ymin) / ny : 0.0};
    return kTextScanned;
}

namespace {

// Sizes and ranges a two-dimensional text read may trust: within the caps, and ranges that are numbers
// of a real axis (positions beyond 1e9 come only from damaged files).
bool UsableGeometry(const SpectrumGeometry& g, const std::string& file, std::string* error)
{
    if (g.nx > 65535 || g.ny > 65535 || TooManyCells(g.nx, g.ny)) {
        Fail(error, file + ": " + CellCountText(g.nx, g.ny) + ".", -4);
        return false;
    }
    // The steps are checked along with the ranges, and NaN is caught first since comparing it with
    // 1e9 would be false.
    for (const double v : {g.xmin, g.xmax, g.ymin, g.ymax, g.dx, g.dy})
        if (!std::isfinite(v) || std::abs(v) > 1e9) {
            Fail(error, file + ": the ranges " + std::to_string(g.xmin) + " .. " + std::to_string(g.xmax) + " x " +
                            std::to_string(g.ymin) + " .. " + std::to_string(g.ymax) + " are no spectrum's axes.",
                 -4);
            return false;
        }
    return true;
}

} // namespace

// Shared line loop of ReadAscii and ReadAscii2D. Each cell found goes to store with zero-based x
// and y inside the grid, so store need not check them. Cells absent from the text are never
// reported. When a later line fails, earlier cells have already been delivered; both callers
// therefore collect into a buffer of their own.
int G_spectre::readTextCells(const SpectrumGeometry& g, std::string* error, const std::function<bool(int)>& progress,
                             const std::function<void(long, long, std::int16_t)>& store) const
{
    TextSource in;
    if (!in.open(m_fileName, error))
        return Fail(error, "Reading error!  " + (error ? *error : std::string()), -2);
    std::string line;
    bool damaged = false;
    std::vector<double> numbers;
    // Asked every 4096 lines: whether to go on.
    int untilAsked = 4096;
    // Without a progress function it always says yes. Otherwise the count runs down and the
    // function hears the percentage once in 4096 lines; its false ends the reading with -8.
    const auto goOn = [&] {
        if (!progress || --untilAsked > 0)
            return true;
        untilAsked = 4096;
        return progress(in.percentRead());
    };
    const auto stopped = [&] { return Fail(error, "The reading of " + m_fileName + " was stopped.", -8); };
    if (m_kind == 6) {
        while (in.next(line, error, damaged)) {
            if (!goOn())
                return stopped();
            const std::size_t at = line.find("SetBinContent(");
            if (at == std::string::npos)
                continue;
            if (!Tokens(BinArguments(line, at), numbers) || numbers.size() < 2)
                return Fail(error, in.where() + "\"" + line + "\" is not a bin number and a content.", -4);
            // Written as a negation so that whatever fails the comparison is skipped, and bounded
            // because the next line converts to a 64-bit integer.
            if (!(numbers[0] >= 0 && numbers[0] < 9e18))
                continue;   // no bin of any histogram
            // ROOT numbers bins with one extra at each end of both axes, x running fastest. With
            // 10 by 10 channels, bin 27 gives 27 % 12 - 1 = 2 for x and 27 / 12 - 1 = 1 for y.
            // WriteRootMacro2D uses the reverse formula.
            const long long bin = static_cast<long long>(numbers[0]);
            const long long x = bin % (g.nx + 2) - 1, y = (bin / (g.nx + 2)) % (g.ny + 2) - 1;
            if (x < 0 || x >= g.nx || y < 0 || y >= g.ny)
                continue;   // underflow and overflow bins
            // ROOT contents are reals; the 16-bit cell holds at most 32000 of them.
            store(static_cast<long>(x), static_cast<long>(y),
                  static_cast<std::int16_t>(std::clamp(numbers[1], 0.0, 32000.0)));
        }
        return damaged ? -4 : kTextScanned;
    }
    bool ended = false;
    // Steps over the six header lines that ReadSpaHeader has already interpreted.
    if (m_kind == 0) {
        for (int i = 0; i < 6 && in.next(line, error, damaged); ++i) {
        }
    }
    while (!ended && in.next(line, error, damaged)) {
        if (!goOn())
            return stopped();
        if (m_kind != 0 && line.find_first_not_of(" \t,") == std::string::npos)
            continue;
        if (m_kind != 0 && m_headed && line.find(" - header:") != std::string::npos)
            continue;
        std::string cleaned = line;
        std::replace(cleaned.begin(), cleaned.end(), ',', ' ');
        if (!Tokens(cleaned, numbers) || numbers.size() < 3)
            return Fail(error, in.where() + "\"" + line + "\" is not a cell (x, y and content).", -4);
        // The end line has to be recognised before the range check, which would refuse position
        // -1. Whatever follows it is ignored.
        if (m_kind == 0 && numbers[0] == -1 && numbers[1] == -1) {
            ended = true;
            break;
        }
        // Files without header lines use whole positions counted from the minimum: 12 with an xmin
        // of 10 is index 2.
        double x = std::trunc(numbers[0]) - g.xmin, y = std::trunc(numbers[1]) - g.ymin;
        if (m_kind != 0 && m_headed) {
            // Positions on the header's grid: the nearest grid point, which must lie within a hundredth
            // of a step.
            x = g.dx != 0.0 ? std::round((numbers[0] - g.xmin) / g.dx) : 0.0;
            y = g.dy != 0.0 ? std::round((numbers[1] - g.ymin) / g.dy) : 0.0;
            // Going back from the index shows how far the position was off. With a step of 0.5
            // from 0, position 1.5 gives index 3 exactly, while 1.52 also rounds to 3 but misses
            // by 0.02, more than the 0.005 allowed. The margin absorbs positions printed with few
            // digits.
            if (std::abs(g.xmin + x * g.dx - numbers[0]) > 0.01 * std::abs(g.dx) + 1e-9 ||
                std::abs(g.ymin + y * g.dy - numbers[1]) > 0.01 * std::abs(g.dy) + 1e-9)
                return Fail(error, in.where() + "(" + std::to_string(numbers[0]) + ", " + std::to_string(numbers[1]) +
                                       ") is not a point of the header's grid.", -4);
        }
        // The negated form also refuses a position that became NaN. It keeps the casts and the
        // callers' array indexes in range.
        if (!(x >= 0 && x < g.nx && y >= 0 && y < g.ny))
            return Fail(error, in.where() + "the cell (" + std::to_string(numbers[0]) + ", " +
                                   std::to_string(numbers[1]) + ") lies outside the spectrum.", -4);
        // A count of 0..65535 in the 16-bit cell; a negative content counts nothing.
        if (numbers[2] > 65535.0)
            return Fail(error, in.where() + "the content " + std::to_string(numbers[2]) +
                                   " does not fit a 16-bit cell.", -4);
        // The count goes through the unsigned type to keep its bits: 40000 is held as -25536 and
        // comes back as 40000 when writeAscii reads the cell as unsigned.
        store(static_cast<long>(x), static_cast<long>(y),
              static_cast<std::int16_t>(static_cast<std::uint16_t>(std::max(0.0, std::trunc(numbers[2])))));
    }
    if (damaged)
        return -4;
    // The end line is the only proof that nothing was lost from the tail, as zero cells may be
    // absent from the text.
    if (m_kind == 0 && !ended)
        return Fail(error, m_fileName + ": the spectrum is cut short; its end line \"(-1 -1) -1\" is missing.", -4);
    return kTextScanned;
}

int G_spectre::ReadAscii(std::vector<std::int16_t>& cells, const SpectrumGeometry& g, std::string* error,
                         const std::function<bool(int)>& progress) const
{
    // Accepts the two-dimensional text kinds, the ROOT macro included, and needs the geometry that
    // Open found. The checks come before the buffer is allocated, so a bad size cannot ask for a
    // huge one.
    if (m_dimension != 2 || !(m_kind == 0 || m_kind == 4 || m_kind == 5 || m_kind == 6))
        return Fail(error, "Error spectr format for ASCII-reading!", -4);
    if (!UsableGeometry(g, m_fileName, error))
        return -4;
    std::vector<std::int16_t> read(static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny), 0);
    const std::size_t nx = static_cast<std::size_t>(g.nx);
    const int result = readTextCells(g, error, progress, [&](long x, long y, std::int16_t content) {
        // Row by row, x running fastest: with nx 64, cell (3, 2) is at index 131. If a cell
        // appears twice, the later line wins.
        read[static_cast<std::size_t>(y) * nx + static_cast<std::size_t>(x)] = content;
    });
    // The caller's cells are replaced only after a complete read; a stopped or failed one leaves
    // them untouched.
    if (result == kTextScanned)
        cells = std::move(read);
    return result;
}

int G_spectre::ReadAscii2D(std::vector<std::int16_t>& cells, int row, const SpectrumGeometry& g,
                           std::string* error) const
{
    // Reads the whole text again for each row and keeps only the matching cells, so calling it for
    // all rows costs that many passes. A bad line anywhere fails the row too. The macro kind is
    // not accepted here, unlike in ReadAscii.
    if (m_dimension != 2 || !(m_kind == 0 || m_kind == 4 || m_kind == 5))
        return Fail(error, "Error spectr format for ASCII-reading!", -4);
    if (!UsableGeometry(g, m_fileName, error))
        return -4;
    if (row < 0 || row >= g.ny)
        return Fail(error, m_fileName + ": row " + std::to_string(row) + " lies outside the spectrum's " +
                               std::to_string(g.ny) + " rows.", -4);
    std::vector<std::int16_t> read(static_cast<std::size_t>(g.nx), 0);
    const int result = readTextCells(g, error, {}, [&](long x, long y, std::int16_t content) {
        if (y == row)
            read[static_cast<std::size_t>(x)] = content;
    });
    if (result == kTextScanned)
        cells = std::move(read);
    return result;
}

int G_spectre::ReadRootMacro(std::vector<float>& positions, std::vector<float>& contents, const SpectrumGeometry& g,
                             std::string* error) const
{
    // Reads one-dimensional text in any of its three forms: laboratory text, ROOT macro or plain
    // columns. Both results have g.nx entries and are handed over together at the end, so a
    // failure leaves the caller's vectors as they were.
    if (m_dimension != 1 || m_binary)
        return Fail(error, "Error spectr format for ASCII-reading!", -4);
    if (TooManyCells(g.nx, 1))
        return Fail(error, m_fileName + ": " + CellCountText(g.nx, 1) + ".", -4);
    TextSource in;
    if (!in.open(m_fileName, error))
        return Fail(error, "Reading error!  " + (error ? *error : std::string()), -2);
    const std::size_t n = static_cast<std::size_t>(g.nx);
    // Contents start at zero because the first two forms may omit channels.
    std::vector<float> x(n), c(n, 0.0f);
    std::string line;
    bool damaged = false;
    std::vector<double> numbers;
    in.next(line, error, damaged);   // the first line
    if (LaboratoryText()) {
        for (std::size_t i = 0; i < n; ++i)
            x[i] = static_cast<float>(i);
        bool dashes = false;
        // Skips the rest of the header up to the line beginning with four dashes; the channels
        // start right after it.
        while (!dashes && in.next(line, error, damaged))
            dashes = line.rfind("----", 0) == 0;
        if (!dashes)
            return damaged ? -4 : Fail(error, m_fileName + ": the header's \"----\" line is missing.", -4);
        bool ended = false;
        while (in.next(line, error, damaged)) {
            if (!Tokens(line, numbers) || numbers.size() < 2)
                return Fail(error, in.where() + "\"" + line + "\" is not a channel and a content.", -4);
            // Tested before the range check, which would refuse -1.
            if (numbers[0] == -1) {
                ended = true;
                break;
            }
            // The number is used as an index, so it must be whole and within the spectrum. A
            // channel listed twice keeps its last content.
            if (numbers[0] < 0 || numbers[0] >= g.nx || numbers[0] != std::floor(numbers[0]))
                return Fail(error, in.where() + "channel " + std::to_string(numbers[0]) + " lies outside the spectrum.",
                            -4);
            c[static_cast<std::size_t>(numbers[0])] = static_cast<float>(numbers[1]);
        }
        if (!ended)
            return damaged ? -4
                           : Fail(error, m_fileName + ": the spectrum is cut short; its end line \"(-1) -1\" is missing.",
                                  -4);
    } else if (Root()) {
        // Positions are bin centres: a step of 0.5 from 0 puts the first at 0.25.
        for (std::size_t i = 0; i < n; ++i)
            x[i] = static_cast<float>((i + 0.5) * g.dx + g.xmin);
        while (in.next(line, error, damaged)) {
            const std::size_t at = line.find("SetBinContent(");
            if (at == std::string::npos)
                continue;
            if (!Tokens(BinArguments(line, at), numbers) || numbers.size() < 2)
                return Fail(error, in.where() + "\"" + line + "\" is not a bin number and a content.", -4);
            // Bins count from 1, so bin 1 fills entry 0. Bin 0 and bin nx + 1 hold underflow and
            // overflow and are passed over.
            if (numbers[0] >= 1 && numbers[0] <= g.nx)
                c[static_cast<std::size_t>(numbers[0]) - 1] = static_cast<float>(numbers[1]);
        }
        if (damaged)
            return -4;
    } else {
        std::size_t i = 0;
        // The size is tested first, so no line past the last channel is fetched. A line with only
        // a position counts as content 0.
        while (i < n && in.next(line, error, damaged)) {
            if (!Tokens(line, numbers) || numbers.empty())
                return Fail(error, in.where() + "\"" + line + "\" holds no position and content.", -4);
            x[i] = static_cast<float>(numbers[0]);
            c[i] = numbers.size() > 1 ? static_cast<float>(numbers[1]) : 0.0f;
            ++i;
        }
        if (damaged)
            return -4;
        if (i < n)
            return Fail(error, m_fileName + ": the spectrum is cut short after " + std::to_string(i) + " of its " +
                                   std::to_string(n) + " channels.", -4);
    }
    positions = std::move(x);
    contents = std::move(c);
    return kTextScanned;
}

// Reads count bytes of cells and returns the bytes taken from the file, separators included. In
// TEVAN files two separator bytes follow every 2048 bytes of cells. recordOffset says how far the
// current record has been used; the caller keeps it between calls, starting from 0. From offset 0,
// 4096 bytes of cells return 4100.
long G_spectre::readRaw(unsigned char* bytes, long count, int& recordOffset, std::string* error)
{
    const bool tevan = this->tevan();
    const auto shortRead = [&] {
        return Fail(error, "Reading error!  " + m_fileName + ": the file ends after " + std::to_string(m_cellsRead) +
                               " cells; the spectrum is cut short.", -1);
    };
    if (!m_file)
        return Fail(error, "Reading error!  " + m_fileName + " is not open.", -1);
    long done = 0, total = 0;
    while (done < count) {
        long chunk = count - done;
        // A read never crosses the end of a record, so separator bytes cannot land among the
        // cells.
        if (tevan)
            chunk = std::min<long>(chunk, 2048 - recordOffset);
        if (std::fread(bytes + done, 1, static_cast<std::size_t>(chunk), m_file.get()) != static_cast<std::size_t>(chunk))
            return shortRead();
        done += chunk;
        total += chunk;
        if (tevan) {
            recordOffset += static_cast<int>(chunk);
            if (recordOffset == 2048) {
                unsigned char separator[2];
                // A missing separator is an error only if more cells are wanted after it; a file
                // may end directly behind its last full record.
                if (std::fread(separator, 1, 2, m_file.get()) != 2 && done < count)
                    return shortRead();
                total += 2;
                recordOffset = 0;
            }
        }
    }
    return total;
}

// Converts stored cells of the current type into Out. It returns the bytes consumed, or a negative
// code. On a failure part way, the blocks before it are already in cells. The array must have room
// for count entries.
template <class Out>
long G_spectre::readCells(Out* cells, long count, int& recordOffset, std::string* error)
{
    if (count < 0 || count > kMaxSpectrumCells)
        return Fail(error, "Reading error!  " + m_fileName + ": " + std::to_string(count) +
                               " cells asked, more than any spectrum holds.", -1);
    // An odd offset would make a cell straddle the record end, since cell sizes are even.
    if (recordOffset < 0 || recordOffset >= 2048 || recordOffset % 2 != 0)
        return Fail(error, "Reading error!  " + m_fileName + ": record offset " + std::to_string(recordOffset) +
                               " lies outside a 2048-byte record.", -1);
    const unsigned size = CellSize();
    // Read through a fixed block: no allocation per row, and no allocation a count could inflate.
    // 2048 is a multiple of every cell size, so no cell straddles a TEVAN separator.
    unsigned char bytes[4096];
    // The fixed block holds 2048 words or 512 doubles; larger requests take several rounds.
    const long perBlock = static_cast<long>(sizeof bytes / size);
    long total = 0;
    for (long first = 0; first < count; first += perBlock) {
        const long n = std::min(perBlock, count - first);
        const long read = readRaw(bytes, n * static_cast<long>(size), recordOffset, error);
        if (read < 0)
            return read;
        total += read;
        for (long i = 0; i < n; ++i) {
            const unsigned char* b = bytes + static_cast<std::size_t>(i) * size;
            double v = 0.0;
            // The value as a real number, used by the conversions below that do not copy bits.
            // Words are taken as signed here.
            switch (m_cellType) {
            case kWord: v = LittleEndian<std::int16_t>(b); break;
            case kLong: v = LittleEndian<std::int32_t>(b); break;
            case kFloat: {
                const std::uint32_t bits = LittleEndian<std::uint32_t>(b);
                float f = 0.0f;
                std::memcpy(&f, &bits, sizeof f);
                v = f;
                break;
            }
            default: v = LittleEndianDouble(b); break;
            }
            Out& cell = cells[first + i];
            if constexpr (std::is_same_v<Out, std::int16_t>) {
                // Words are copied bit for bit and longs keep only their low 16 bits, so 70000
                // becomes 4464. Neither is clamped, in contrast to the real types.
                if (m_cellType == kWord)
                    cell = LittleEndian<std::int16_t>(b);
                else if (m_cellType == kLong)
                    cell = static_cast<std::int16_t>(static_cast<std::uint16_t>(LittleEndian<std::uint32_t>(b) & 0xFFFF));
                else
                    // Counts of 0..65535 in the 16-bit cell; a value outside (or not a number) is clamped.
                    cell = static_cast<std::int16_t>(
                        static_cast<std::uint16_t>(std::isfinite(v) ? std::clamp(std::trunc(v), 0.0, 65535.0) : 0.0));
            } else if constexpr (std::is_same_v<Out, std::int32_t>) {
                // Words widened, longs as they are, reals truncated into the 32-bit range (not a number: 0).
                cell = m_cellType == kLong ? LittleEndian<std::int32_t>(b)
                                           : static_cast<std::int32_t>(std::isfinite(v)
                                                                           ? std::clamp(std::trunc(v), -2147483648.0,
                                                                                        2147483647.0)
                                                                           : 0.0);
            } else {
                // A stored word of FF FF comes out as -1, not as 65535.
                cell = static_cast<float>(v);
            }
        }
        // Counted per finished block; the message about a short file quotes this number.
        m_cellsRead += n;
    }
    return total;
}

// The three public readers differ only in the output type, which selects the conversion rules in
// readCells. They share the stream, so each call continues where the last one stopped.
long G_spectre::ReadCells2D(std::int16_t* cells, long count, int& recordOffset, std::string* error)
{
    return readCells(cells, count, recordOffset, error);
}

long G_spectre::ReadCells(float* cells, long count, int& recordOffset, std::string* error)
{
    return readCells(cells, count, recordOffset, error);
}

long G_spectre::ReadCellsInt(std::int32_t* cells, long count, int& recordOffset, std::string* error)
{
    return readCells(cells, count, recordOffset, error);
}

// Starts a binary file under a temporary name and writes its header. WriteCells and CommitCells
// must follow in that order; until the commit the old file remains. m_output is set only after the
// header has gone out, so a failure here leaves no half-started output behind.
int G_spectre::CreateCells(const RunHeader& header, const SpectrumGeometry& g, std::string* error)
{
    const bool surpher = m_dimension == 2 && m_kind == 2;
    if (!surpher && !tevan())
        return Fail(error, "Error spectr format for binary writing!  " + m_fileName +
                               ": only SURPHER grids and TEVAN run files are written cell by cell.", -4);
    auto out = std::make_shared<AtomicFile>(std::filesystem::path(m_fileName));
    if (!out->open())
        return Fail(error, "Opening error!  " + out->error(), -2);
    bool written = false;
    if (surpher) {
        // The kept header with this spectrum's sizes and ranges; its other bytes go back as they came.
        std::array<unsigned char, 200> head = m_surpherHeader;
        // Writes the low bytes first, matching LittleEndian on the way in. The offsets below are
        // those Open reads.
        const auto put = [&head](std::size_t at, std::uint64_t bits, std::size_t width) {
            for (std::size_t i = 0; i < width; ++i)
                head[at + i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
        };
        const auto putDouble = [&put](std::size_t at, double v) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof v);
            put(at, bits, 8);
        };
        // The field is 16 bits wide, so the sizes must not exceed 65535.
        put(4, static_cast<std::uint16_t>(g.nx), 2);
        put(6, static_cast<std::uint16_t>(g.ny), 2);
        putDouble(8, g.xmin);
        putDouble(16, g.xmax);
        putDouble(24, g.ymin);
        putDouble(32, g.ymax);
        written = out->write(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
    } else {
        // The header goes out exactly as passed and g is not used for it. Its sizes and ranges
        // must therefore be set with SetRunHeaderGeometry beforehand.
        written = out->write(std::string_view(header.data(), header.size()));
    }
    // The flush brings a write error to light now instead of at some later cell.
    if (!written || std::fflush(out->handle()) != 0)
        return Fail(error, "Reading error!  " + m_fileName + ": the header could not be written; the old file stays.",
                    -2);
    m_output = std::move(out);
    // Reading and writing share this counter.
    m_cellsRead = 0;
    return 0;
}

// Appends count cells and returns the bytes written, TEVAN separators included. The caller carries
// recordOffset from call to call, as with reading. After a failed write the output is gone, so
// further calls and the commit report that nothing is open.
long G_spectre::WriteCells(const float* cells, long count, int& recordOffset, std::string* error)
{
    if (!m_output || !m_output->handle())
        return Fail(error, "Reading error!  " + m_fileName + " is not open for writing.", -2);
    if (count < 0 || recordOffset < 0 || recordOffset >= 2048)
        return Fail(error, "Reading error!  " + m_fileName + ": nothing to write at that place.", -2);
    const unsigned size = CellSize();
    const auto failed = [&] {
        m_output.reset();   // the temporary file goes, the old file stays
        return Fail(error, "Reading error!  " + m_fileName + ": the disk refused the cells; the old file stays.", -2);
    };
    long total = 0;
    unsigned char cell[8];
    static constexpr unsigned char kSeparator[2] = {0, 0};
    for (long i = 0; i < count; ++i) {
        // For the integer types: fractions are dropped, and NaN or infinity becomes 0. The real
        // types below take the original value instead and keep such cells unchanged.
        const double v = std::isfinite(cells[i]) ? std::trunc(double(cells[i])) : 0.0;
        std::uint64_t bits = 0;
        switch (m_cellType) {
        // Clamped to the signed range, so 40000 is written as 32767. The cast to unsigned keeps
        // the upper bits clear for negative values.
        case kWord: bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0))); break;
        case kLong:
            bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)));
            break;
        case kFloat: {
            std::uint32_t b = 0;
            std::memcpy(&b, &cells[i], sizeof b);
            bits = b;
            break;
        }
        default: {
            const double d = cells[i];
            std::memcpy(&bits, &d, sizeof d);
            break;
        }
        }
        for (unsigned k = 0; k < size; ++k)
            cell[k] = static_cast<unsigned char>((bits >> (8 * k)) & 0xFF);
        if (std::fwrite(cell, 1, size, m_output->handle()) != size)
            return failed();
        total += size;
        if (tevan()) {
            recordOffset += static_cast<int>(size);
            // The separator follows as soon as a record is full, even behind the last cell: 1024
            // words from offset 0 make 2050 bytes.
            if (recordOffset >= 2048) {
                if (std::fwrite(kSeparator, 1, 2, m_output->handle()) != 2)
                    return failed();
                total += 2;
                recordOffset = 0;
            }
        }
    }
    // A full disk shows here, not only at the rename.
    if (std::fflush(m_output->handle()) != 0 || std::ferror(m_output->handle()))
        return failed();
    m_cellsRead += count;
    return total;
}

int G_spectre::CommitCells(std::string* error)
{
    // Ends the output whether or not the commit works, so a second call reports that nothing is
    // open.
    if (!m_output)
        return Fail(error, "Reading error!  " + m_fileName + " is not open for writing.", -2);
    const bool committed = m_output->commit();
    // The message has to be fetched before the reset, which can destroy the object holding it.
    const std::string why = m_output->error();
    m_output.reset();
    if (!committed)
        return Fail(error, "Reading error!  " + why, -2);
    return 0;
}

// Writes a two-dimensional spectrum as text, rows in order and zero cells left out, since the
// readers start from zeros. Sizes and ranges come from g, or from the whole-number fields of the
// run header when g is null. Macros have their own writers.
template <class Cell>
int G_spectre::writeAscii(const std::vector<Cell>& cells, const RunHeader& h, const SpectrumGeometry* g,
                          std::string* error) const
{
    if (m_dimension != 2 || !(m_kind == 0 || m_kind == 4 || m_kind == 5))
        return Fail(error, "Error spectr format for ASCII-writing!", -4);
    const auto int32At = [&h](std::size_t at) { return HeaderInt(h, at); };
    const int nx = g ? g->nx : int32At(106), ny = g ? g->ny : int32At(110);
    const double xmin = g ? g->xmin : int32At(114), xmax = g ? g->xmax : int32At(122);
    const double ymin = g ? g->ymin : int32At(118), ymax = g ? g->ymax : int32At(126);
    // Checked before the loops because they index nx * ny cells without further tests; extra cells
    // at the end are ignored.
    if (nx < 1 || ny < 1 || cells.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return Fail(error, m_fileName + ": the spectrum has no cells to write.", -4);
    std::string text;
    char line[128];
    if (m_kind == 0) {
        text = SpaHeaderText(*this, h, nx, ny);
    } else {
        text = AsciiSpectrumHeaderText(h, g);
    }
    // The last channel falls on the maximum, the same rule ScanText uses for files with header
    // lines, so positions written here find their grid points again.
    const double stepX = nx > 1 ? (xmax - xmin) / (nx - 1) : 0.0, stepY = ny > 1 ? (ymax - ymin) / (ny - 1) : 0.0;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const Cell c = cells[static_cast<std::size_t>(j) * nx + i];
            if constexpr (std::is_same_v<Cell, float>) {
                // Written as a negation so that NaN is skipped along with zero and negative
                // contents.
                if (!(c > 0.0f))
                    continue;
                if (m_kind == 0)
                    std::snprintf(line, sizeof line, "(%d %d) %g\n", i, j, double(c));
                else
                    std::snprintf(line, sizeof line, "%g %g %g\n", xmin + i * stepX, ymin + j * stepY, double(c));
            } else {
                if (c == 0)
                    continue;
                // The 16-bit cell holds a count of 0 to 65535, so -25536 is written as 40000.
                const unsigned value = static_cast<std::uint16_t>(c);
                if (m_kind == 0)
                    std::snprintf(line, sizeof line, "(%d %d) %u\n", i, j, value);
                else
                    std::snprintf(line, sizeof line, "%g %g %u\n", xmin + i * stepX, ymin + j * stepY, value);
            }
            text += line;
        }
    }
    // readTextCells refuses this kind of text without the end line.
    if (m_kind == 0)
        text += "(-1 -1) -1\n";
    std::string why;
    // The complete text is handed over at once, so a failure while formatting never touches the
    // file.
    if (!WriteFileAtomically(m_fileName, text, &why))
        return Fail(error, "Opening error!  " + m_fileName + ": " + why, -2);
    return kTextScanned;
}

// Cells are taken as unsigned 16-bit counts, the form ReadAscii delivers.
int G_spectre::WriteAsciiInt(const std::vector<std::int16_t>& cells, const RunHeader& header,
                             const SpectrumGeometry* geometry, std::string* error) const
{
    return writeAscii(cells, header, geometry, error);
}

// Writes real contents with %g, that is six significant digits; values not above zero are left
// out.
int G_spectre::WriteAsciiFloat(const std::vector<float>& cells, const RunHeader& header,
                               const SpectrumGeometry* geometry, std::string* error) const
{
    return writeAscii(cells, header, geometry, error);
}

// The sizes come from the run header, so SetRunHeaderGeometry must have filled it. A null file or
// a short write gives false.
bool WriteSpaHeader(std::FILE* file, const G_spectre& spectrum, const RunHeader& header)
{
    const std::string text = SpaHeaderText(spectrum, header, HeaderInt(header, 106), HeaderInt(header, 110));
    return file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The three lines carry the sizes, the x range and the y range, for example "64 32 0 - header:
// dimension x,y". ScanText recognises them by " - header:" and uses the first two numbers of each,
// so that mark and the order must not change. Without g the ranges are the truncated ones of the
// run header.
std::string AsciiSpectrumHeaderText(const RunHeader& h, const SpectrumGeometry* g)
{
    const int nx = g ? g->nx : HeaderInt(h, 106), ny = g ? g->ny : HeaderInt(h, 110);
    const double xmin = g ? g->xmin : HeaderInt(h, 114), xmax = g ? g->xmax : HeaderInt(h, 122);
    const double ymin = g ? g->ymin : HeaderInt(h, 118), ymax = g ? g->ymax : HeaderInt(h, 126);
    return StringPrintf("%d %d 0 - header: dimension x,y \n", nx, ny) +
           StringPrintf("%f %f 0 - header: x-axis (min,max)\n", xmin, xmax) +
           StringPrintf("%f %f 0 - header: y-axis (min,max)\n", ymin, ymax);
}

// Puts the same three lines into a stream the caller has opened and will close. A null stream
// gives false.
bool WriteAsciiSpectrumHeader(std::FILE* file, const RunHeader& header, const SpectrumGeometry* geometry)
{
    const std::string text = AsciiSpectrumHeaderText(header, geometry);
    return file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

namespace {

// The head of a macro: the block, the generator line and the run header's date (12) and time (8) fields.
std::string RootMacroHead(const RunHeader& h)
{
    return "{\n//========= Macro generated by ZEFO++\n //========= " + std::string(h.data() + 66, 12) + " " +
           std::string(h.data() + 78, 8) + "\n";
}

} // namespace

// Takes sizes and ranges from the run header, so the ranges in the macro are whole numbers. Titles
// go out as y, colon, x, the order ScanText takes apart. The histogram is declared in one line
// because ScanText looks for all its arguments there.
int G_spectre::WriteRootMacro2D(const std::vector<float>& cells, const RunHeader& h, std::string* error) const
{
    const int nx = HeaderInt(h, 106), ny = HeaderInt(h, 110);
    if (nx < 1 || ny < 1 || TooManyCells(nx, ny) || cells.size() < static_cast<std::size_t>(nx) * ny)
        return Fail(error, m_fileName + ": the spectrum has no cells to write.", -4);
    std::string text = RootMacroHead(h);
    text += StringPrintf("TH2F *hZEFO2 = new TH2F(\"%s\",\"%s:%s\",%d,%d,%d,%d,%d,%d);\n", HistName.c_str(),
                         YTitle.c_str(), XTitle.c_str(), nx, HeaderInt(h, 114), HeaderInt(h, 122), ny,
                         HeaderInt(h, 118), HeaderInt(h, 126));
    // Bins count from 1 and each row has two extra for underflow and overflow: with nx 10, cell x
    // 2, y 1 becomes 3 + 12 * 2 = 27. Zero cells are omitted, negative ones are kept.
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            const float c = cells[static_cast<std::size_t>(y) * nx + x];
            if (c != 0.0f)
                text += StringPrintf("     hZEFO2->SetBinContent(%d,%g);\n", (x + 1) + (nx + 2) * (y + 1), double(c));
        }
    text += "   hZEFO2->Draw(\"\"); }";
    std::string why;
    if (!WriteFileAtomically(m_fileName, text, &why))
        return Fail(error, "Opening error!  " + m_fileName + ": " + why, -2);
    return kTextScanned;
}

// The one-dimensional counterpart: only XTitle is used as the title, and nx and the range come
// from the run header.
int G_spectre::WriteRootMacro1D(const std::vector<float>& cells, const RunHeader& h, std::string* error) const
{
    const int nx = HeaderInt(h, 106);
    if (nx < 1 || nx > kMaxSpectrumCells || cells.size() < static_cast<std::size_t>(nx))
        return Fail(error, m_fileName + ": the spectrum has no cells to write.", -4);
    std::string text = RootMacroHead(h);
    // The histogram line has no line end: the first bin follows on it, as the readers expect.
    text += StringPrintf("TH1F *hZEFO = new TH1F(\"%s\",\"%s\",%d,%d,%d);", HistName.c_str(), XTitle.c_str(), nx,
                         HeaderInt(h, 114), HeaderInt(h, 122));
    // Entry 0 is written as bin 1, which ReadRootMacro shifts back. Empty bins need no line, since
    // the reader starts from zeros.
    for (int i = 0; i < nx; ++i)
        if (cells[static_cast<std::size_t>(i)] != 0.0f)
            text += StringPrintf("     hZEFO->SetBinContent(%d,%g);\n", i + 1, double(cells[static_cast<std::size_t>(i)]));
    text += "   hZEFO->Draw(\"\"); }";
    std::string why;
    if (!WriteFileAtomically(m_fileName, text, &why))
        return Fail(error, "Opening error!  " + m_fileName + ": " + why, -2);
    return kTextScanned;
}

} // namespace zefo
