#pragma once
// Documents (.zuv) and configurations (.zcf) of the older program generation (major version 4 or 5). They
// hold sections of "key = value" lines for a fixed beam line: target, stripper, a dipole, a wedge, a second
// dipole, a Wien filter and seven detector materials. ReadOldFormatFile rebuilds that line behind today's
// target and stripper and fills the options, beam, materials, slits, acceptances and first-order matrices
// from the old keys; the open commands then offer to save the result in today's format.
//
// The text is checked before anything changes: a binary file, a file without any of the old sections or a
// point count that would ask for absurd amounts of memory is refused with a message naming the file and
// the line, and the program's state stays as it was.
#include "base/result.h"

namespace zefo {

class DocumentText;
struct DocumentFileContext;

namespace oldformat {
constexpr int kDocument = 0;        // every section
constexpr int kConfiguration = 1;   // [options], [general], [slits], [object], [acceptances], [optics], [wien_filter]
} // namespace oldformat

// Reads an old document or configuration. file: the whole text (its first line, the version line, is not
// a key line and is passed over by the section search). mode: oldformat::kDocument or kConfiguration.
// majorVersion: 4 or 5. 1 when read (a momentum acceptance much wider than the old one is shown in a
// message but does not stop the conversion); kUnreadableDocument and the reason when the file is refused.
[[nodiscard]] Result<int> ReadOldFormatFile(DocumentFileContext& context, DocumentText& file, int mode,
                                            int majorVersion);

// The check ReadOldFormatFile makes before it changes anything.
[[nodiscard]] Result<int> CheckOldFormatText(const DocumentText& file);

} // namespace zefo
