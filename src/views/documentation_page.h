#pragma once
// The program's documents (manuals, notes of the models) under the documentation base address.
#include <string>

namespace zefo {

// Opens base + relative ("\" turned into "/") through the user hooks' openDocument. Without a base address
// says so in a box; a refused open says "The documentation page could not be opened (<address>)." False
// in both cases.
bool OpenDocumentationPage(const std::string& relative);

} // namespace zefo
