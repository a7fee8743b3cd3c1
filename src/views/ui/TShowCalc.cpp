#include "views/ui/TShowCalc.h"

#include "platform/ExternalLinks.h"
#include "platform/user_hooks.h"
#include "views/ui/TMyButton.h"
#include "views/web_addresses.h"

#include <QResizeEvent>

namespace zefo {

TShowCalc::TShowCalc(QWidget* parent, std::string saveFolder, const Celement& nucleus, int mode,
                     const std::vector<std::string>& lines, const Buttons& buttons, DialogOpener opener,
                     int blankLength, int longestLine)
    : TListShowWindow(parent, static_cast<int>(lines.size()) + 100, 2, std::move(saveFolder)),
      m_nucleus(nucleus), m_mode(mode), m_buttons(buttons), m_openDialog(std::move(opener))
{
    setObjectName(QStringLiteral("TShowCalc"));
    setWindowTitle(QString::fromStdString("statistics:  " + nucleus.Name()));
    setTemplateLengths(blankLength, longestLine);

    std::string symbol(nucleus.GetSymbol());
    if (symbol.size() == 2 && symbol[1] == ' ') symbol.pop_back();
    struct ButtonRow {
        const char* caption;
        int id;
        bool made;
    };
    const ButtonRow rows[] = {
        {"Transm.Analysis", CM_TRANSM_ANALYSIS, mode == 0},
        {"Print", CM_PRINT, true},
        {"ZEFO++ database", CM_DATABASE, true},
        {"Decay analysis", CM_DECAY, true},
        {"Branching Ratio", CM_BRANCHING, true},
        {"Z-wallet   NNDC", CM_NNDC_ELEMENT, true},
        {"A , Z     NNDC", CM_NNDC_NUCLEUS, true},
        {"A , Z   JAEA-10", CM_JAEA, true},
        {"A , Z   TOrI (Se)", CM_TOI, true},
        {nullptr, CM_CHEMISTRY, true},
        {"File Save", CM_FILESAVE, true},
        {"Isomer (TEVAN)", CM_ISOMER_CHART, buttons.isomerChart},
        {"Isomer (ZEFO)", CM_ISOMER_DB, buttons.storedIsomers},
        {"Discovery", CM_DISCOVERY, buttons.discovery},
    };
    const int x = width() * 7 / 8;
    int y = 2;
    for (const ButtonRow& row : rows) {
        if (!row.made) continue;
        const std::string caption = row.caption ? row.caption : "Chemistry - " + symbol;
        auto* button = new TMyButton(viewport(), row.id, caption, x, y, kButtonWidth, kButtonHeight, true);
        button->setObjectName(QString::fromStdString(caption));
        if (row.id == CM_PRINT) m_printButton = button;
        if (row.id == CM_FILESAVE) m_saveButton = button;
        m_columnButtons.push_back(button);
        y += 27;
    }

    const ExternalLinks& links = ProgramExternalLinks();
    const int z = nucleus.GetZ(), n = nucleus.GetN(), a = nucleus.GetA();
    addCommandTable()
        .on(CM_NNDC_ELEMENT, [this, &links, z] { openPage(links.NndcElement(z)); })
        .on(CM_NNDC_NUCLEUS, [this, &links, z, n] { openPage(links.NndcNucleus(z, n)); })
        .on(CM_JAEA, [this, &links, z, a] { openPage(links.JaeaNucleus(z, a)); })
        .on(CM_TOI, [this, &links, z, a] { openPage(links.TableOfIsotopes(z, a)); })
        .on(CM_CHEMISTRY, [this, &links, symbol] { openPage(links.Chemistry(symbol)); })
        .on(CM_ISOMER_CHART, [this, &links] {
            const std::string& base = ProgramWebAddresses().documentationBase;
            if (base.empty())
                OpenWebPage(base, {}, "the isomer charts");   // says that there is none
            else
                openPage(links.IsomerChart(base, m_buttons.isomerChartNumber, m_nucleus.Name()));
        })
        .on(CM_TRANSM_ANALYSIS, [this] { openDialog(kRateDialog); })
        .on(CM_DATABASE, [this] { openDialog(1541); })
        .on(CM_ISOMER_DB, [this] { openDialog(1542); })
        .on(CM_DECAY, [this] { openDialog(1064); })
        .on(CM_BRANCHING, [this] { openDialog(1065); })
        .on(CM_DISCOVERY, [this] {
            makeCurrent();
            Hooks().notifyMainWindow(kMainWindowDiscovery);
        });

    for (const std::string& line : lines) AddLine(line);
}

void TShowCalc::openPage(const std::string& address)
{
    if (!address.empty()) Hooks().openDocument(address);
}

void TShowCalc::openDialog(int resource)
{
    if (resource != kRateDialog) makeCurrent();
    if (m_openDialog) m_openDialog(resource);
}

void TShowCalc::makeCurrent()
{
    if (m_makeCurrent) m_makeCurrent(m_nucleus);
}

void TShowCalc::resizeEvent(QResizeEvent* event)
{
    TListShowWindow::resizeEvent(event);
    if (isMinimized() || m_columnButtons.empty()) return;
    const int x = viewport()->width() - kButtonWidth - 2;
    for (TMyButton* button : m_columnButtons)
        if (button->x() != x) button->move(x, button->y());
    viewport()->update();
}

} // namespace zefo
