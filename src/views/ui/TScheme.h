#pragma once
// The beam-line scheme ([Scheme] "Work"): a small view of the main window that draws the line in top view,
// every enabled block as a coloured shape end to end along the beam, turning at the dipoles and jumping at
// the shifts, scaled and centred to fill the window over the grey or black background picture
// ("bckgrnd"). The block under the mouse takes the selected colour; a left click opens its settings
// dialog, a right click its acceptance and slits dialog (6096).
//
// The scheme fits itself (views/SchemeFit.h) after every resize, on command 26210 and after a block dialog
// closed with OK; painting only draws at the scale and origin of the last fit, so a line that grows beyond
// the window is clipped until the next fit.
#include "platform/ui/Window.h"
#include "views/s_scheme_view.h"

#include <QPixmap>

namespace zefo {

class BLOCK;
class DialogRegistry;
class Session;
struct Point;

class TScheme : public Window {
    Q_OBJECT
public:
    static constexpr int kCmFit = 26210;
    static constexpr int kGreyBackground = 12104;    // picture for "bckgrnd" 0
    static constexpr int kBlackBackground = 12105;   // picture for any other "bckgrnd"
    static constexpr int kCursor = 13201;
    static constexpr int kAcceptanceDialog = 6096;   // TAccDlg
    static constexpr int kCmTargetDialog = 18843;    // to the main window
    static constexpr int kCmStripperDialog = 18844;

    // mainWindow: the parent. session and dialogs (where the block dialogs are opened) are not owned and
    // outlive the scheme.
    TScheme(QWidget* mainWindow, Session& session, DialogRegistry& dialogs);
    ~TScheme() override;

    // Fits the drawing to the window and repaints it.
    void Refit();
    // After a block dialog closed with OK: the main window clears the rates (26208, posted); the scheme
    // fits again.
    void AfterBlockDialog();

    // The mouse, in window pixels: the highlight follows the block under it; a left click opens the
    // highlighted block's settings dialog, a right click its acceptance dialog.
    void EvMouseMove(Point point);
    void EvLButtonDown(Point point);
    void EvRButtonDown(Point point);

    const s_scheme_view& view() const { return m_view; }
    int fitCount() const { return m_fits; }

protected:
    void SetupWindow() override;
    // Draws the line at the last fit's scale and origin.
    void Paint(Canvas& dc) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    BLOCK* firstBlock() const;

    Session& m_session;
    DialogRegistry& m_dialogs;
    s_scheme_view m_view;
    QPixmap m_background;   // the background picture stretched to the window
    int m_width = 0, m_height = 0;
    int m_fits = 0;
};

} // namespace zefo
