#pragma once
// The set-up panel: the left column of the main window, listing the beam and the blocks of the line. It
// takes four commands from the main window: 26202 (menu texts changed), 26209 (set-up changed), 26277
// (refresh) and 27456 (second refresh step); while a calculation holds the busy count above 0 they do not
// repaint it. Its margins and width place it and the chart (the main window's layout).
#include "platform/ui/Window.h"

namespace zefo {

class Session;
struct ProgramFonts;

class TShowSetup : public Window {
    Q_OBJECT
public:
    static constexpr int kCmMenuTextsChanged = 26202;
    static constexpr int kCmSetupChanged = 26209;
    static constexpr int kCmRefresh = 26277;
    static constexpr int kCmRefreshSecondStep = 27456;

    // mainWindow: the parent; session and fonts are not owned and outlive the panel.
    TShowSetup(QWidget* mainWindow, const Session& session, const ProgramFonts& fonts);
    ~TShowSetup() override;

    int LeftMargin() const { return 4; }
    int TopMargin() const { return 4; }
    int PanelWidth() const { return 280; }
    // Set when the target was changed since the panel last showed it.
    bool targetChanged = false;

    // The refreshes the panel has taken (the busy count held the others off).
    int refreshCount() const { return m_refreshes; }

signals:
    // After each paint: the status bar's line information follows the panel.
    void painted();

protected:
    void Paint(Canvas& dc) override;

private:
    void refresh();

    const Session& m_session;
    const ProgramFonts& m_fonts;
    int m_refreshes = 0;
};

} // namespace zefo
