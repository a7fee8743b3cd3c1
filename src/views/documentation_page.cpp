#include "views/documentation_page.h"

#include "platform/user_hooks.h"
#include "views/web_addresses.h"

#include <algorithm>

namespace zefo {

bool OpenDocumentationPage(const std::string& relative)
{
    const std::string& base = ProgramWebAddresses().documentationBase;
    if (base.empty()) {
        MessageBox(kNoWebAddressCaption, NoWebAddressText("the documentation"), MB_ICONINFORMATION);
        return false;
    }
    std::string page = relative;
    std::replace(page.begin(), page.end(), '\\', '/');
    const std::string address = base + page;
    if (Hooks().openDocument(address))
        return true;
    MessageBox("Error!", "The documentation page could not be opened (" + address + ").", MB_ICONSTOP);
    return false;
}

} // namespace zefo
