#pragma once
// The rays file of a Monte Carlo transmission view: one text line per ray with chosen quantities of the ray
// at chosen blocks. A "!" header names the last block, the fragment and the layout; the column heads follow;
// then one row per ray, every ray tried (writing mode 1, "--no--" where the ray did not reach a location)
// or only the counted ones (writing mode 0). The file is written through a temporary file and takes its
// name when the run is paused, so a failed run never leaves half of it over an older file.
#include "options/s_RayFileData.h"
#include "platform/AtomicFile.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace zefo {

class MC_TransPlot;

// Name of a production mechanism 0..11; "Unknown mechanism" for any other.
const char* ProductionMechanismName(int mechanism);
// The settings the file is written with: the record's own repair (s_RayFileData::Assign) and, for a
// positive mode, its input-rays layout (s_RayFileData::SetMode) with a separator the input-rays reader
// takes: a semicolon, which starts a comment there, becomes a tab.
s_RayFileData RaysFileLayout(const s_RayFileData& settings);
// Where the file goes: a relative name lies in the user folder's "files" folder; the name ends at its first
// line break.
std::filesystem::path RaysFilePath(const std::string& name, const std::filesystem::path& userFolder);

class RaysFileWriter {
public:
    static constexpr std::size_t kLineLimit = 2250;   // items are appended while a line is shorter

    // settings: copied through RaysFileLayout.
    explicit RaysFileWriter(const s_RayFileData& settings);
    ~RaysFileWriter();

    // The header and head line for the entry's last block, the fragment's printable name and mechanism.
    std::string HeadText(const MC_TransPlot& entry, const std::string& fragmentName, int mechanism) const;
    // Opens the temporary file and writes the head; false with error() when it cannot be made.
    bool Open(const std::filesystem::path& target, const MC_TransPlot& entry, const std::string& fragmentName,
              int mechanism);
    bool isOpen() const { return m_file != nullptr; }
    bool everyRay() const { return m_settings.WriteRays == 1; }
    int raysWritten() const { return m_rows; }
    int failedWrites() const { return m_failed; }
    int percentDone() const;
    // Before a ray of writing mode 1: value 0 of every location is -777.
    void ClearLocations(MC_TransPlot& entry) const;
    // One row from the entry's locations; true when the file holds all its rays (the run ends). Writes
    // nothing once the file is complete or not open. Allocation-free.
    bool WriteRow(const MC_TransPlot& entry);
    // The row text of the next ray (for tests and WriteRow); valid until the next call.
    const char* RowText(const MC_TransPlot& entry);
    // Flushes and gives the file its name; false with error() when that failed (the old file stays).
    bool Close();
    const std::string& error() const { return m_error; }

private:
    void append(const char* text);

    s_RayFileData m_settings;
    char m_separator = '\t';
    std::unique_ptr<AtomicFile> m_file;
    std::array<char, kLineLimit + 64> m_line{};
    std::size_t m_length = 0;
    int m_rows = 0;
    int m_failed = 0;
    std::string m_error;
};

} // namespace zefo
