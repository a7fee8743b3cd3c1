#pragma once
// The program's small outside tools: the about box and the two tools of the Help and Utilities menus. The
// main window holds one. The new-version check asks the web through platform/ui/WebQuery.h, which never
// blocks the program.
#include "platform/ui/SingleInstance.h"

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

    AboutBoxDlg* aboutBox() const;
    UnitsConverterDlg* converter() const;

private:
    QWidget* m_parent;
    SingleInstance<AboutBoxDlg> m_about;
    SingleInstance<UnitsConverterDlg> m_converter;
};

} // namespace zefo
