#pragma once
// The set-up panel: the narrow column at the left edge of the main window that shows the experiment at a
// glance. From the top: the projectile with its energy and intensity ("P" opens its dialog), the compound
// nucleus of the fusion mechanisms ("C") or the abrasion-fission regions (a click opens their dialog), the
// fragment ("F", or "R" for a fusion residue), a column of counters of the filled model caches, the panels
// of the target and the block after it, the scrolling container of the other blocks' panels, and the
// file box: configuration, option and cross-section file names, version, momentum acceptance of the line,
// the production mechanism and a logo that changes every 10 s and opens its laboratory's web page.
//
// The main window sends it 26202 (lay out again), 26209 (refresh the block panels in place), 26277
// (rebuild them) and 27456 (release their buttons). Each of these, and the 10-second timer, runs the
// controller (views/setup_panel_controller.h), which does the checks and computes the texts; painting
// only draws what it computed. While a calculation is busy nothing is computed and the panel keeps its
// last image.
#include "platform/ui/Window.h"
#include "views/ui/TShowBlock.h"
#include "views/setup_panel_controller.h"
#include "views/setup_panel_layout.h"

#include <QPixmap>
#include <QPointer>

#include <array>

namespace zefo {

class DialogRegistry;
class Session;
class TMyButton;
class TShowBlock;
class TShowSetup2;
struct ProgramFonts;

class TShowSetup : public Window {
    Q_OBJECT
public:
    static constexpr int kCmLayout = 26202;
    static constexpr int kCmSetupChanged = 26209;
    static constexpr int kCmRefresh = 26277;
    static constexpr int kCmRefreshSecondStep = 27456;
    static constexpr int kCmMenuTextsChanged = kCmLayout;
    static constexpr int kCmProjectile = 12001, kCmCompound = 12023, kCmFragment = 12013;
    static constexpr int kCmContainerResized = 13298, kCmReleaseBlockButtons = 13299;
    static constexpr int kLogoTimer = 16200, kLogoPeriod_ms = 10000;
    static constexpr int kAbrasionFissionDialog = 3302;
    static constexpr int kSpecialCursor = 13200;

    // mainWindow: the parent. session, fonts and dialogs (where the block dialogs open) are not owned and
    // outlive the panel. actions: what the controller asks of the main window; a missing
    // sendToMainWindow sends to the program's main command window.
    TShowSetup(QWidget* mainWindow, Session& session, const ProgramFonts& fonts, DialogRegistry& dialogs,
               SetupPanelController::Actions actions = {});
    ~TShowSetup() override;

    // The panel geometry record: where the main window keeps the panel and the chart places itself.
    const s_panel_geometry& Geometry() const { return m_geometry; }
    int LeftMargin() const { return m_geometry.X; }
    int TopMargin() const { return m_geometry.Y; }
    int PanelWidth() const { return m_geometry.W; }

    // Set when the target was changed since the panel last showed it: the next refresh checks the
    // compound nucleus again.
    bool targetChanged = false;

    SetupPanelController& controller() { return m_controller; }
    const SetupPanelBoxes& boxes() const { return m_boxes; }
    int refreshCount() const { return m_controller.refreshCount(); }
    TShowSetup2* container() const { return m_container; }
    TShowBlock* blockPanel(int i) const { return m_blockPanels[static_cast<std::size_t>(i)]; }
    TMyButton* projectileButton() const { return m_projectileButton; }
    const SetupPanelMetrics& metrics() const { return m_metrics; }
    TMyButton* compoundButton() const { return m_compoundButton; }
    TMyButton* fragmentButton() const { return m_fragmentButton; }
    int containerExtraHeight() const { return m_containerExtra; }
    QRect logoRect() const { return m_logoRect; }

    // The handlers, as the commands and the timer run them.
    void Relayout();
    void CmRefreshViews();
    void CmUpdateSetupPanel();
    void CmContainerResized();
    void ReleaseBlockButtons();
    void EvTimer(int id) override;
    // Clicks (both mouse buttons alike): the abrasion-fission box opens its dialog, the logo its web page.
    void EvRButtonDown(QPoint point);

signals:
    // After each refresh that computed the texts (the status bar follows the panel).
    void refreshed();

protected:
    void SetupWindow() override;
    void Paint(Canvas& dc) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    void toMainWindow(int id);
    void makeBlockPanels();
    void drawCacheColumn(Canvas& dc);
    void drawFileBox(Canvas& dc);

    Session& m_session;
    const ProgramFonts& m_fonts;
    DialogRegistry& m_dialogs;
    SetupPanelMetrics m_metrics;
    s_panel_geometry m_geometry;
    SetupPanelController m_controller;
    SetupPanelBoxes m_boxes;
    int m_containerExtra = 0;
    bool m_hoverAbrasionFission = false;
    bool m_specialCursor = false;
    TMyButton* m_projectileButton = nullptr;
    TMyButton* m_compoundButton = nullptr;
    TMyButton* m_fragmentButton = nullptr;
    TShowSetup2* m_container = nullptr;
    std::array<QPointer<TShowBlock>, 2> m_blockPanels{};
    std::array<QPixmap, SetupPanelController::kLogos> m_logos;
    QRect m_logoRect;          // where the logo was last drawn
    bool m_logoShown = false;  // the last paint drew the logo
};

} // namespace zefo
