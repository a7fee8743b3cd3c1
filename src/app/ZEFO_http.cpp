#include "app/ZEFO_http.h"

#include "app/AboutBoxDlg.h"
#include "app/UnitsConverterDlg.h"
#include "utilities/ui/FortranToCDlg.h"

namespace zefo {

ZEFO_http::ZEFO_http(QWidget* parent) : m_parent(parent) {}

ZEFO_http::~ZEFO_http() { closeZEFOabout(); }

void ZEFO_http::ZEFOabout(const std::string& version, const std::string& revision, int flag)
{
    m_about.show([&] { return new AboutBoxDlg(m_parent, version, revision, flag == 1); });
}

AboutBoxDlg* ZEFO_http::aboutBox() const { return m_about.get(); }

void ZEFO_http::closeZEFOabout()
{
    if (AboutBoxDlg* box = m_about.get())
        box->close();
}

void ZEFO_http::CallConverter()
{
    m_converter.show([&] { return new UnitsConverterDlg(m_parent); });
}

UnitsConverterDlg* ZEFO_http::converter() const { return m_converter.get(); }

void ZEFO_http::ConverterFortranC()
{
    m_fortranAssistant.show([&] { return new FortranToCDlg(m_parent); });
}

FortranToCDlg* ZEFO_http::fortranAssistant() const { return m_fortranAssistant.get(); }

} // namespace zefo
