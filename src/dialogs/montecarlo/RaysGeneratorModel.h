#pragma once
// The rays generator's rules without Qt: it edits a working copy of the rays-file settings, names the
// fields in the copy's unit, says what the run traces, and checks the three counts before "Run" stores
// the copy over the program's settings.
#include "options/s_RayFileData.h"

#include <optional>
#include <string>
#include <vector>

namespace zefo {

// A refused "Run": the message and the caption of its box.
struct RaysGeneratorRefusal {
    std::string text;
    std::string caption;
};

class RaysGeneratorModel {
public:
    static constexpr int kRayFileGroup = 30;   // [RayFile]
    static constexpr const char* kSaveFilter =
        "Output rays (*.ray)|*.ray|Output rays (*.rays)|*.rays|All files (*.*)|*.*";

    explicit RaysGeneratorModel(const s_RayFileData& settings);

    s_RayFileData& Copy() { return m_copy; }
    const s_RayFileData& Copy() const { return m_copy; }

    // The 33 field names in the copy's unit.
    std::vector<std::string> FieldNames() const;
    // The count cells are laid out only while their value is in range.
    static bool FieldCountInRange(int n) { return n >= 1 && n <= s_RayFileData::kFieldKinds; }
    static bool LocationCountInRange(int n) { return n >= 1 && n <= s_RayFileData::kLocations; }
    // The field boxes and layout controls are usable only in the user's own mode 0.
    bool LayoutEnabled() const { return m_copy.Mode == 0; }
    // The entry location box i selects among `listed` blocks.
    int LocationSelection(int i, int listed) const;
    // A new mode: stored (a positive one forces the input-rays layout).
    void SetMode(int mode) { m_copy.SetMode(mode); }
    // A new unit; true when it changed (the caller first keeps the boxes' field choices).
    bool SetUnit(int unit);

    // The rays count of the cell is stored, then the three counts are checked in turn; a count that is not
    // a whole number from 1 to kMaxRays is refused (and not stored when it is no int).
    std::optional<RaysGeneratorRefusal> CheckRun(double rays);

    // What static 7257 says is traced: the fragment and its reaction in source mode 0, else the source.
    static std::string TracedText(int sourceMode, const std::string& fragmentName, const std::string& reaction);

private:
    s_RayFileData m_copy;
};

} // namespace zefo
