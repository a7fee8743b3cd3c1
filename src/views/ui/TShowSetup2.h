#pragma once
// The container of block panels inside the set-up panel: one TShowBlock per enabled block after the
// stripper (fitting constraints only while they take part in the fit and fits are shown), stacked and
// scrolled vertically in steps of 10 pixels. It tells the set-up panel (13298) by how much it would have
// to grow to show every panel (negative when it has room to spare).
//
// Commands: 26277 throws the panels away and builds them again; 26209 refreshes them in place, or
// rebuilds when one of them has lost its place in the line; 13299 releases their buttons.
#include "platform/ui/Window.h"

#include <vector>

class QScrollBar;

namespace zefo {

class DialogRegistry;
class Session;
class TShowBlock;
struct ProgramFonts;

class TShowSetup2 : public Window {
    Q_OBJECT
public:
    static constexpr int kCmRebuild = 26277;
    static constexpr int kCmUpdate = 26209;
    static constexpr int kCmReleaseButtons = 13299;
    static constexpr int kCmResized = 13298;   // to the parent
    static constexpr int kScrollUnit = 10;     // pixels per scroll step

    // parent: the set-up panel. session, fonts and dialogs are not owned and outlive the container.
    TShowSetup2(QWidget* parent, Session& session, const ProgramFonts& fonts, DialogRegistry& dialogs);
    ~TShowSetup2() override;

    void BuildBlockPanels();
    void DeleteBlockPanels();
    void RebuildBlockPanels();
    void UpdateBlockPanels();
    void ReleaseButtons();
    // Stacks the panels, sets the scroll range and posts the size request to the parent.
    void Layout();

    const std::vector<TShowBlock*>& panels() const { return m_panels; }
    // Client height minus the height of the stacked panels: negative when they do not fit.
    int sizeRequest() const { return m_sizeRequest; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    int rebuildCount() const { return m_rebuilds; }

protected:
    void SetupWindow() override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void scrollTo(int position);

    Session& m_session;
    const ProgramFonts& m_fonts;
    DialogRegistry& m_dialogs;
    QWidget* m_viewport = nullptr;      // holds the panels; moved up by the scroll position
    QScrollBar* m_scrollBar = nullptr;
    std::vector<TShowBlock*> m_panels;  // children of the viewport
    int m_sizeRequest = 0;
    int m_rebuilds = 0;
    bool m_setUp = false;
};

} // namespace zefo
