#pragma once
// Beam lines written for the TRANSPORT beam-optics program: its input file (a title line, lines up to one
// that begins with '0', then element cards ending with ';' up to a line holding "SENT") becomes the beam
// line behind the stripper: drifts, bending magnets with their pole faces, quadrupoles and sextupoles as
// magnetic multipoles, fitting constraints and rotations; the beam card gives the beam's emittance and
// momentum.
//
// The file is read whole into a list of cards first (ReadTransportInput); the program's state changes only
// when that succeeded (ImportTransportLine), so a refused file leaves everything as it was.
#include "base/result.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

struct DocumentFileContext;

// The texts the command shows for a refused file.
inline constexpr const char* kTransportOpenFailed = "Coluldn't open!";
inline constexpr const char* kTransportEmptyFile = "emppty file";
inline constexpr const char* kTransportNotTransport = "It's not Transport file!";

// Characters of a line that are read, of a label that is kept, values of a card.
inline constexpr std::size_t kTransportLineLength = 999;
inline constexpr std::size_t kTransportLabelLength = 19;
inline constexpr int kTransportCardValues = 9;

// One element card: value 0 the type code, values 1..8 its parameters (-777 where not given), the label
// between quotes, apostrophes or slashes (empty when none), the line of the file it stands on.
struct TransportCard {
    std::array<double, kTransportCardValues> values{};
    std::string label;
    int lineNumber = 0;
    bool usable = true;   // false: a value is beyond kTransportValueLimit or not finite (no block is made)
};

struct TransportInput {
    std::string title;   // the first line, without its line end
    std::vector<TransportCard> cards;
};

// The text after its leading blanks.
const char* SkipSpaces(const char* text);

// True when two delimiters lie within the first cardLength characters of text; label then receives the
// text between them, at most kTransportLabelLength characters.
bool ExtractQuotedLabel(const char* text, char delimiter, std::size_t cardLength, std::string& label);

// Reads the card that starts at text (its ';' must follow on the line): the label and up to nine values,
// each token read while the one before ended before the ';'. Returns the text after this card's ';' when
// another ';' follows on the line, else null.
const char* ReadTransportCard(const char* text, double values[kTransportCardValues], std::string& label);

// The cards of an input file's text (any line ends). Fails with one of the three texts above: nothing to
// read (kTransportEmptyFile), not text or no line beginning with '0' (kTransportNotTransport), or too many
// cards to be a beam line (kTransportNotTransport, with the line).
[[nodiscard]] Result<TransportInput> ParseTransportInput(std::string_view bytes);
// The same from a file; kTransportOpenFailed when it cannot be opened.
[[nodiscard]] Result<TransportInput> ReadTransportInput(const std::filesystem::path& path);

// Cards with a value beyond this magnitude are skipped: no beam line holds such a length or field, and the
// matrices built from them would overflow.
inline constexpr double kTransportValueLimit = 1e15;
// The most cards a file may hold.
inline constexpr std::size_t kMaxTransportCards = 5000;

// Replaces the line behind the stripper, the beam, the projectile and the setting fragment by what the cards
// describe, empties the store of calculated fragments and makes the title the document's comment. The line's
// optics are recalculated and the views refreshed. Returns the number of blocks made.
int ImportTransportLine(DocumentFileContext& context, const TransportInput& input);

} // namespace zefo
