#pragma once
// The program's web library: the about box, two small tools of the Help and Utilities menus, and the query
// of a web document that the new-version check makes. The main window holds one.
//
// There is no network access in this build unless a fetcher is given: a query answers at once that the
// address could not be reached, and nothing waits.
#include "base/result.h"
#include "platform/ui/SingleInstance.h"

#include <functional>
#include <string>

class QWidget;

namespace zefo {

class AboutBoxDlg;
class UnitsConverterDlg;

class ZEFO_http {
public:
    // parent: the window the about box belongs to (not owned; outlives this object).
    explicit ZEFO_http(QWidget* parent);
    ~ZEFO_http();
    ZEFO_http(const ZEFO_http&) = delete;
    ZEFO_http& operator=(const ZEFO_http&) = delete;

    // Shows the about box with the two texts, modeless; an open one comes forward. flag 1: at start (the
    // box closes itself after a few seconds); 0: from the Help menu.
    void ZEFOabout(const std::string& version, const std::string& revision, int flag);
    // Closes the about box when it is open.
    void closeZEFOabout();
    // The units converter (modeless, one at a time); the source-conversion assistant is not part of this
    // build, which says so.
    void CallConverter();
    void ConverterFortranC();
    // The text of the web document at the address with *success 1, or the reason of the failure with
    // *success 0. Returns at once when the document cannot be had.
    std::string InvokeHTTPdialog(unsigned char* success, const std::string& address);
    // Closes what a query left open (nothing is kept open between queries).
    void CloseDllfunction();

    AboutBoxDlg* aboutBox() const;
    UnitsConverterDlg* converter() const;

    // Fetches a web document. By default there is no network access: every address fails at once.
    std::function<Result<std::string>(const std::string& address)> fetch;

private:
    QWidget* m_parent;
    SingleInstance<AboutBoxDlg> m_about;
    SingleInstance<UnitsConverterDlg> m_converter;
};

} // namespace zefo
