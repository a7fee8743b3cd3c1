#pragma once
// The [general] texts that belong to the file rather than to the program: its path as written (at most its
// last 199 characters), the writing date "dd-mm-yyyy" and time "hh:mm:ss", and the kind letters of the user
// blocks in line order. The session keeps the last ones; the document writer renews them on every save.
#include <string>

namespace zefo {

struct DocumentTexts {
    std::string File;
    std::string Date;
    std::string Time;
    std::string BlockStructure;
};

} // namespace zefo
