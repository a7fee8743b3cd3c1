#pragma once
// The program's small tools: the about box and the two tools of the Help and Utilities menus. The
// main window holds one. The new-version check asks the web through platform/ui/WebQuery.h, which never
// blocks the program.
#include "platform/ui/SingleInstance.h"

#include <string>

class QWidget;

namespace zefo {

class AboutBoxDlg;
class FortranToCDlg;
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
    // The units converter and the FORTRAN-to-C assistant (each modeless, one at a time; an open one comes
    // forward).
    void CallConverter();
    void ConverterFortranC();

    AboutBoxDlg* aboutBox() const;
    UnitsConverterDlg* converter() const;
    FortranToCDlg* fortranAssistant() const;

private:
    QWidget* m_parent;
    SingleInstance<AboutBoxDlg> m_about;
    SingleInstance<UnitsConverterDlg> m_converter;
    SingleInstance<FortranToCDlg> m_fortranAssistant;
};

} // namespace zefo
