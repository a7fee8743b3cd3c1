#pragma once
// An efficiency table read from a text file: the efficiency of a device (0 to 1) as a function of the
// yield of ions arriving at it (pps). The first line holds the row count N and the scales of the two
// columns (0 linear, 1 log10); N lines of "x y" follow, x increasing, anything after the two numbers a
// comment. Lines starting with '!' are comments anywhere in the file.
#include "base/in_force_mark.h"
#include <memory>
#include <optional>
#include <string>

namespace zefo {

class distribution2;

class EfficiensyRegionFile {
public:
    // What Load returns.
    enum LoadResult : int {
        kLoaded = 1,
        kCannotOpen = -1,
        kNoRowCount = -2,      // first line without the row count
        kNoXScale = -3,        // first line without the X scale
        kTooFewRows = -4,      // fewer than two rows announced
        kFileTooShort = -5,    // the file ends before N data lines
        kNoXValue = -6,        // a data line without an x value
        kNotFinite = -7,       // a value too large for a double (or not a number)
    };

    EfficiensyRegionFile();
    // Counts, flags and the name are copied (the file is not read again), the table is copied when the
    // other has one.
    EfficiensyRegionFile(const EfficiensyRegionFile& other);
    EfficiensyRegionFile& operator=(const EfficiensyRegionFile& other);
    ~EfficiensyRegionFile();

    // Replaces the file name (null: none) by its text up to the first line feed and drops the table. With
    // load and a name, returns Load(folder); otherwise 1.
    int SetFileName(const std::string& folder, const char* path, bool load);
    ZEFO_IN_FORCE int SetFileName(const char* path, bool load);   // relative names in the program folder in force
    // Reads the named file (a relative name is taken in folder, the program folder); a LoadResult. On any
    // failure the region is left without a table.
    int Load(const std::string& folder);
    ZEFO_IN_FORCE int Load();   // the program folder in force
    // The efficiency at yield x (pps): 1 for x not above 0 or without a table; the first (last) row's value
    // at or below (at or above) the table's ends, the parabolic interpolation between them.
    double Efficiency(double x);

    int GetPointCount() const { return m_count; }
    int GetXScale() const { return m_xLog; }   // 1: the x column holds log10 of the yield
    int GetYScale() const { return m_yLog; }   // 1: the y column holds log10 of the efficiency
    const char* GetFileName() const { return m_name ? m_name->c_str() : nullptr; }
    const distribution2* Table() const { return m_table.get(); }

private:
    int m_count = 0;
    int m_xLog = 0;
    int m_yLog = 0;
    std::unique_ptr<distribution2> m_table;   // N - 1 bins at the file's x values; null: no table
    std::optional<std::string> m_name;
};

} // namespace zefo
