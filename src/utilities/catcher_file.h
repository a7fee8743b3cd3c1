#pragma once
// Catcher set-up files (".isol"): one o_isol_catcher in a profile file with the sections "geometry",
// "target", "catcher", "projectile", "fragment", "beam_emittance", "options", "materials" and
// "Material_01".."Material_06", in that order. Geometry is written with three decimals ("MinimumSize" with
// four), the projectile energy and the emittance with four, the intensity (pnA) with four significant
// digits; the excitation file is named as stored, or "NULL" when there is none.
//
// Reading takes every key with the model's value as its default ("reaction" and "crosssection" excepted:
// a missing one is 0) and repairs what a damaged file could hold: negative or non-numeric lengths, sizes
// and thicknesses become 0, a place, plot, reaction or cross-section code out of its range and a nucleus
// outside the element table keep the model's value. A save builds the whole file in memory and replaces
// the old one in one step: a failed save leaves the old file as it was.
#include "base/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zefo {

class o_isol_catcher;

struct CatcherFileRead {
    bool opened = false;            // false: the file could not be read and the model is unchanged
    // The excitation file the set-up names and what loading it answered: 0 when none is named, else the
    // code of o_isol_catcher::LoadExcitationFunction. After a failure the model holds no excitation file.
    std::string excitationFile;
    int excitationCode = 0;
    bool excitationFailed() const { return excitationCode < 0; }
    // The failure's message (o_isol_catcher::ExcitationMessage), to be shown captioned with excitationFile.
    std::string excitationMessage;
};

// Reads the set-up at file into model. crossSectionsFolder: where a relative excitation file name lies.
CatcherFileRead ReadCatcherFile(const std::filesystem::path& file, o_isol_catcher& model,
                                std::string_view crossSectionsFolder);

// The text of the set-up file of model (CRLF line ends), as WriteCatcherFile saves it.
std::string CatcherFileText(const o_isol_catcher& model);
// Saves model to file through a temporary file in the same folder. On failure the old file is unchanged
// and the error says why.
[[nodiscard]] Result<bool> WriteCatcherFile(const std::filesystem::path& file, const o_isol_catcher& model);

} // namespace zefo
