#pragma once
// A user's differential cross section of a two-body reaction: dCS/dOmega (mb/sr) tabulated against the
// centre-of-mass angle in degrees, read from its own text file or entered with a document, and the
// dCS/dTheta over 0..180 degrees and the total cross section (mb) integrated from it.
//
// File format (lines of at most 999 characters): '!' or ';' lines are comments, the first one becomes the
// description; other lines hold an angle (degrees) and a value (mb/sr, 0 when missing). Points with
// 0 <= angle <= 180 and value >= 0 are taken, at most 2000.
#include "base/in_force_mark.h"
#include <memory>
#include <string>

namespace zefo {

class distribution;
class distribution2;
struct s_paths;

// name made full under <user folder>CrossSections (full set), or with that folder removed from its front.
std::string PathUnderCrossSections(const s_paths& paths, const std::string& name, bool full);
std::string PathUnderCrossSectionsFolder(const std::string& folder, const std::string& name, bool full);

class DifCcross {
public:
    static constexpr int kMaxPoints = 2000;
    static constexpr std::size_t kMaxLineLength = 999;   // characters of a line without its line end
    static constexpr int kMalformed = -3;                // ReadFile: too many points, a too long line, a value
                                                         // above kMaxValue_mbsr
    // The largest dCS/dOmega taken: 4 pi times it, and what the interpolation between points makes of
    // it, stay far below the largest double.
    static constexpr double kMaxValue_mbsr = 1e300;

    DifCcross();
    DifCcross(const DifCcross& other);   // as Assign
    DifCcross& operator=(const DifCcross& other) { Assign(other); return *this; }
    ~DifCcross();

    // Deletes both distributions and both texts; total and excitation energies 0.
    void Clear();
    // Copies other's dCS/dOmega, texts, excitation energies and total; dCS/dTheta is rebuilt on demand.
    void Assign(const DifCcross& other);

    // The text up to its first line feed; null clears it.
    void SetFileName(const char* text);
    void SetDescription(const char* text);
    bool HasFileName() const { return !m_fileName.empty(); }
    bool HasDescription() const { return !m_description.empty(); }
    const std::string& GetFileName() const { return m_fileName; }        // without folder
    const std::string& GetDescription() const { return m_description; }
    std::string FullPath(const s_paths& paths, bool full) const
    {
        return PathUnderCrossSections(paths, m_fileName, full);
    }

    // Excitation energies of the two reaction products entered with the table (MeV).
    void SetExcitations(double first_MeV, double second_MeV);
    double GetExcitation1() const { return m_excitation1; }
    double GetExcitation2() const { return m_excitation2; }

    // Reads a differential file: the number of data points; 0 when it holds none (the entry is then
    // cleared, keeping only the description); -1 without path; -2 when the file cannot be opened;
    // kMalformed for more than kMaxPoints points, a longer line or a value above kMaxValue_mbsr (the reason
    // in error). Negative results leave the entry as it was. The table is put in increasing angle order and
    // completed with points at 0 and 180 degrees that take the values of the nearest data point; then it is
    // integrated.
    // A relative path is taken under crossSectionsFolder (the user's "CrossSections").
    int ReadFile(const std::string& crossSectionsFolder, const char* path, int& commentLines, int& points,
                 int& lines, std::string* error = nullptr);
    // The same under the folder of the options in force.
    ZEFO_IN_FORCE int ReadFile(const char* path, int& commentLines, int& points, int& lines,
                               std::string* error = nullptr);

    // dCS/dOmega (mb/sr against degrees); null when none. Setting it (a copy) drops dCS/dTheta and the total.
    const distribution2* GetOmegaDistribution() const { return m_omega.get(); }
    void SetOmegaDistribution(const distribution2& table);

    // dCS/dTheta = 2 pi sin(theta) dCS/dOmega on 1800 bins over 0..180 degrees (negative values 0), and
    // total = its Simpson integral over theta in radians (mb). 0 without dCS/dOmega.
    double Integrate();
    double GetTotal() const { return m_total; }   // mb; 0 until integrated
    // dCS/dTheta: the existing one; else null while the total is not positive; else integrated afresh (null
    // when the total still is not positive).
    distribution* GetThetaDistribution();

private:
    std::unique_ptr<distribution2> m_omega;
    double m_total = 0.0;
    std::unique_ptr<distribution> m_theta;
    std::string m_fileName;
    std::string m_description;
    double m_excitation1 = 0.0;
    double m_excitation2 = 0.0;
};

} // namespace zefo
