#pragma once
// The set-up of an on-line isotope-separation or fusion-residue catcher: one straight line along the beam
// axis z with a point source at z = 0, up to three layers in front of the target, the target, up to three
// layers behind it, a free flight and a catcher shaped as a truncated cone. The model also owns the optional
// excitation function (production cross section in mb against projectile energy in MeV/u) read from an
// ".exfunc" text file.
//
// ".exfunc": lines of at most 199 characters; a line starting with '!' or ';' is a comment; every other line
// is a row of two numbers (energy, cross section) separated by blanks, tabs, commas or brackets, anything
// after the second number a remark. Rows are kept in file order.
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/BEAM.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zefo {

class distribution2;
struct LayerDefaults;

class o_isol_catcher {
public:
    static constexpr int kLayers = 6;   // 0..2 in front of the target, 3..5 behind it

    // What LoadExcitationFunction and ReadExcitationFile answer besides a success.
    enum ExcitationCode : int {
        kExcitationLoaded = 1,
        kExcitationCannotOpen = -1,   // no name, or the file cannot be opened
        kExcitationReadError = -2,    // the file ended with fewer than two rows after a line break
        kExcitationWrongData = -3,    // a row without a second number (an empty line among them)
        kExcitationTooFewRows = -4,   // fewer than two rows
        // Below -4: the filling pass failed after a good counting pass (the file changed between them);
        // -200 plus the filling pass's code, or kExcitationCountChanged when it found another row count.
        kExcitationCountChanged = -205,
    };

    // The default set-up: 7Li3+ at 35 MeV/u, 1 pnA on 2 mm of Be, 6He followed, a 10 mm C catcher.
    explicit o_isol_catcher(const LayerDefaults& defaults);
    o_isol_catcher(const o_isol_catcher& other);
    o_isol_catcher& operator=(const o_isol_catcher& other);
    ~o_isol_catcher();

    // Every value alike, the excitation function point by point.
    bool operator==(const o_isol_catcher& other) const;

    // Copies every value; the excitation function only when the other holds one (a name alone is copied as
    // a name without a function).
    void Assign(const o_isol_catcher& other);

    // Replaces the file name (null: none) and drops the excitation function. 0 for null, else 1.
    int SetExcitationFileName(const char* name);
    // Reads the named file (a relative name is taken in crossSectionsFolder) into a new excitation function:
    // kExcitationLoaded or a negative ExcitationCode. After any failure the model holds no function.
    int LoadExcitationFunction(std::string_view crossSectionsFolder);
    // One pass over the file at fullPath: pass 0 counts the rows, pass 1 also stores row i as point i of the
    // excitation function while i does not exceed its bin count. The row count or a code -1, -2, -3.
    int ReadExcitationFile(int pass, const char* fullPath);

    // The message of a LoadExcitationFunction code; "" for a success.
    static const char* ExcitationMessage(int code);

    const char* GetExcitationFileName() const { return m_fileName ? m_fileName->c_str() : nullptr; }
    const distribution2* ExcitationFunction() const { return m_excitation.get(); }
    int GetExcitationPointCount() const { return m_excitationPoints; }

    // Geometry, mm.
    double sourceTargetDistance = 20.0;   // source to the front of the first layer or the target
    double targetCatcherDistance = 30.0;  // last layer behind the target to the catcher's front face
    double targetRadius = 20.0;           // of the target and of the six layers
    double catcherRadius1 = 25.0;         // at the catcher's front face
    double catcherRadius2 = 30.0;         // at its back face (linear in between)
    Cproj projectile;
    Celement fragment;
    Compound target;
    Compound catcher;
    BEAM emittance;                       // standard deviations: X, Y mm; T, P mrad; D % (L not used)
    int place = 1;                        // 0 reaction point, 1 fragment stop, 2 projectile stop
    int plot = 0;                         // axis pair of the Monte Carlo plot, 0..4
    double minimumSize = 1.0;             // mm: the narrowest a layer is drawn
    std::array<Compound, kLayers> layers;
    std::array<int, kLayers> layerUsed{};  // a layer takes part only when non-zero
    int reaction = 0;                     // 0 projectile fragmentation, 1 fusion residue
    int crossSectionSource = 0;           // 0 the built-in cross-section model, 1 the excitation function

private:
    int fillPass(const std::string& path, int rows);

    std::optional<std::string> m_fileName;    // relative to "CrossSections" when the file lies there
    int m_excitationPoints = 0;               // 0 whenever m_excitation is null
    std::unique_ptr<distribution2> m_excitation;
};

} // namespace zefo
