#pragma once
// Spectrum files of one or two dimensions, as the plots load and save them: the descriptor of one file
// (name, format, cell type), the geometry and run-header records filled when a file is opened, and the
// readers and writers of the text formats: the laboratory text format (.spa, a six-line header, then
// "(x y) content" lines up to "(-1 -1) -1"), plain columns (.txt, .dat) and ROOT macro text (.root).
//
// Readers never trust the file: a damaged line, a file cut short or channel counts beyond any real
// spectrum end the read with a message naming the file and the line, and nothing is written beyond the
// caller's nx (x ny) cells. Writers go through a temporary file, so a failed save keeps the old file.
#include <array>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

class AtomicFile;

// Channel counts and limits of an opened spectrum (ny 1 for one-dimensional spectra), and its channel
// widths.
struct SpectrumGeometry {
    int nx = 0, ny = 0;
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    double dx = 1.0, dy = 1.0;
};

// The 260-byte run header from which every spectrum header is written.
using RunHeader = std::array<char, 260>;

// The largest number of cells a spectrum may have; a header asking for more is damaged.
inline constexpr long long kMaxSpectrumCells = 1LL << 26;

class G_spectre {
public:
    enum CellType : int { kWord = 0, kLong = 1, kFloat = 2, kDouble = 3 };
    static constexpr int kTextScanned = 777;

    // The kind chooses the format within the dimension (2-D: 0 .spa, 1 .spc, 2 .grd, 3 TEVAN, 4 .txt,
    // 5 .dat, 6 .root; 1-D: 0 .txt, 1 .dat, 2 .spa, 3 .spc, 4 TEVAN, 5 .root).
    G_spectre(int dimension, int kind, int cellType);

    void Init(int dimension, int kind, int cellType);
    // The other's dimension, kind, cell type, file name, ROOT texts and kept SURPHER header; not its file.
    void CopyFrom(const G_spectre& other);
    void SetKind(int kind);                     // and the kind's cell type
    void SetName(const std::string& name) { m_fileName = name; }
    const std::string& FileName() const { return m_fileName; }
    int Kind() const { return m_kind; }
    int CellType() const { return m_cellType; }
    int Dimension() const { return m_dimension; }
    bool Binary() const { return m_binary; }
    int Code() const { return m_dimension * 100 + (m_binary ? 1000 : 0) + m_cellType * 10 + m_kind; }
    unsigned CellSize() const { return m_cellType == kWord ? 2u : m_cellType == kDouble ? 8u : 4u; }
    int Handle() const { return m_handle; }
    // Takes value when the record holds no handle (a negative one); the handle held afterwards.
    int SetHandle(int value);
    // Closes the file held (a file being written is discarded unless CommitCells succeeded): Handle -3.
    void Close();
    bool LaboratoryText() const { return (m_dimension == 2 && m_kind == 0) || (m_dimension == 1 && m_kind == 2); }
    // Plain columns that start with the three header lines this program writes: the cells lie on the
    // header's grid (set by Open).
    bool HeadedColumns() const { return m_headed; }
    bool Root() const { return (m_dimension == 2 && m_kind == 6) || (m_dimension == 1 && m_kind == 5); }

    // Opens the file by its kind and fills geometry and header: 777 for a scanned text file (closed
    // again), 0 for an opened binary file (a SURPHER grid or a TEVAN run file), a negative code (with the
    // reason in error) on failure. The laboratory binary format has no known cell layout: -1.
    int Open(SpectrumGeometry& geometry, RunHeader& header, const std::tm& now, int& runCounter,
             std::string* error);

    // Binary cells in file order from the open file: count cells of the file's cell type, as 16-bit
    // words (words as they are, longs their low 16 bits, floats truncated) or as floats. TEVAN files
    // hold their cells in records of 2048 bytes, each followed by 2 separator bytes; recordOffset keeps
    // the place in the current record from one call to the next (0 at the first). The bytes read,
    // separators included, or -1 (with the reason) when the file ends early.
    long ReadCells2D(std::int16_t* cells, long count, int& recordOffset, std::string* error);
    long ReadCells(float* cells, long count, int& recordOffset, std::string* error);
    // The same as 32-bit integers: longs as they are, words widened, floats truncated (clamped).
    long ReadCellsInt(std::int32_t* cells, long count, int& recordOffset, std::string* error);

    // Writing a binary spectrum (SURPHER grid or TEVAN run file): CreateCells starts a temporary file
    // beside FileName and writes the header (the 260-byte run header; for a grid the 200-byte header kept
    // by the last Open, its sizes and ranges from geometry); WriteCells converts count floats to the cell
    // type (integers truncated and clamped) and appends them, a 2-byte 0 separator after every 2048
    // bytes of a TEVAN file, recordOffset carried from call to call; CommitCells replaces the file.
    // Bytes written (separators included), 0, or -2 when the disk refuses: the old file then stays.
    int CreateCells(const RunHeader& header, const SpectrumGeometry& geometry, std::string* error);
    long WriteCells(const float* cells, long count, int& recordOffset, std::string* error);
    int CommitCells(std::string* error);
    // The 200 header bytes of the SURPHER grid last opened (zeros before), written back by CreateCells.
    const std::array<unsigned char, 200>& SurpherHeader() const { return m_surpherHeader; }

    // The part of Open for the text kinds other than the laboratory text format: the whole file scanned
    // for sizes and ranges; 777 or a negative code.
    int ScanText(SpectrumGeometry& geometry, RunHeader& header, const std::tm& now, int& runCounter,
                 std::string* error);
    // The six header lines of a laboratory text file; the record takes the file's dimension and cell type.
    int ReadSpaHeader(SpectrumGeometry& geometry, RunHeader& header, const std::tm& now, int& runCounter,
                      std::string* error);

    // A two-dimensional text spectrum whole into nx x ny 16-bit cells (cell (x, y) at y * nx + x):
    // 777, or a negative code with the reason. progress, when given, is told the share of the file read
    // (0..100) every few thousand lines; false from it stops the read (-8), leaving cells as they were.
    int ReadAscii(std::vector<std::int16_t>& cells, const SpectrumGeometry& geometry, std::string* error,
                  const std::function<bool(int percent)>& progress = {}) const;
    // Row `row` of a two-dimensional text spectrum (kinds 0, 4, 5) into nx 16-bit cells, zeroed first;
    // the file's lines read as ReadAscii reads them. 777, or a negative code with the reason.
    int ReadAscii2D(std::vector<std::int16_t>& cells, int row, const SpectrumGeometry& geometry,
                    std::string* error) const;
    // A one-dimensional text spectrum whole: nx positions and contents.
    int ReadRootMacro(std::vector<float>& positions, std::vector<float>& contents, const SpectrumGeometry& geometry,
                      std::string* error) const;

    // Two-dimensional text spectra (kinds 0, 4, 5) written whole: the non-zero word cells, or the
    // positive float cells. 777, -4 for another kind, -2 when the file cannot be written.
    int WriteAsciiInt(const std::vector<std::int16_t>& cells, const RunHeader& header,
                      const SpectrumGeometry* geometry, std::string* error) const;
    int WriteAsciiFloat(const std::vector<float>& cells, const RunHeader& header, const SpectrumGeometry* geometry,
                        std::string* error) const;

    // ROOT macros of a TH2F (nx x ny cells, x fastest) or a TH1F (nx cells) with the non-zero cells,
    // sizes and integer ranges from the run header, HistName and the titles from this record.
    // 777, or -2 when the file cannot be written.
    int WriteRootMacro2D(const std::vector<float>& cells, const RunHeader& header, std::string* error) const;
    int WriteRootMacro1D(const std::vector<float>& cells, const RunHeader& header, std::string* error) const;

    std::string HistName, XTitle, YTitle;       // ROOT histogram name and titles

private:
    bool tevan() const { return (m_dimension == 2 && m_kind == 3) || (m_dimension == 1 && m_kind == 4); }
    // The cells of a two-dimensional text file, each handed to store(x, y, content); nx x ny is the
    // caller's; 777 or a negative code.
    int readTextCells(const SpectrumGeometry& geometry, std::string* error, const std::function<bool(int)>& progress,
                      const std::function<void(long x, long y, std::int16_t content)>& store) const;
    long readRaw(unsigned char* bytes, long count, int& recordOffset, std::string* error);
    template <class Out>
    long readCells(Out* cells, long count, int& recordOffset, std::string* error);
    template <class Cell>
    int writeAscii(const std::vector<Cell>& cells, const RunHeader& header, const SpectrumGeometry* geometry,
                   std::string* error) const;

    int m_kind = 0;
    int m_cellType = kWord;
    int m_dimension = 2;
    bool m_binary = false;
    int m_handle = -2;
    std::string m_fileName;
    std::shared_ptr<std::FILE> m_file;          // the open binary file
    long m_cellsRead = 0;                       // cells read since the open, for messages
    bool m_headed = false;
    std::shared_ptr<AtomicFile> m_output;       // the binary file being written
    std::array<unsigned char, 200> m_surpherHeader{};
};

// Fills header for spectrum: spaces, the run number (then runCounter + 1, after 9999 back to 1), names,
// date and time from now, the cell type. Sizes and ranges are left to the caller.
void MakeRunHeader(RunHeader& header, const G_spectre& spectrum, const std::tm& now, int& runCounter);
// Stores sizes and integer ranges (offsets 106 to 126) from geometry.
void SetRunHeaderGeometry(RunHeader& header, const SpectrumGeometry& geometry, int dimension);
// The six header lines of the laboratory text format.
std::string SpaHeaderText(const G_spectre& spectrum, const RunHeader& header, int nx, int ny);
// The same written to file, sizes from the run header; false when the write failed.
bool WriteSpaHeader(std::FILE* file, const G_spectre& spectrum, const RunHeader& header);
// The three header lines of the plain-column kinds: sizes, x range, y range, from geometry when given,
// else from the run header.
std::string AsciiSpectrumHeaderText(const RunHeader& header, const SpectrumGeometry* geometry);
bool WriteAsciiSpectrumHeader(std::FILE* file, const RunHeader& header, const SpectrumGeometry* geometry);

} // namespace zefo
