#pragma once
// The base of the program's own windows that are not dialogs: text and list windows, plot windows, views.
// It adds to QWidget the command table and timers (CommandTarget), a set-up run once before the first
// show, a close that the window may refuse, and painting through a Canvas in logical units:
//
//     class TListWin : public Window {
//     public:
//         explicit TListWin(QWidget* parent) : Window(parent) { addCommandTable().on(24, this, &TListWin::CmSave); }
//     protected:
//         void Paint(Canvas& dc) override
//         {
//             dc.setMapping(Mapping::yUp(1000, 1000, width(), height()));
//             dc.drawText({10, 990}, "Results");
//         }
//         bool CanClose() override { return !m_busy; }
//     };
//
// Create() shows the window modelessly; it is deleted when closed. A window that may exist only once is
// held in a SingleInstance (SingleInstance.h).
#include "platform/Canvas.h"
#include "platform/ui/CommandTarget.h"

#include <QWidget>

namespace zefo {

class Window : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~Window() override;

    // Shows the window modelessly; it deletes itself once closed.
    void Create();

    // Runs SetupWindow once; Create and the first show call it.
    void ensureSetup();
    bool isSetUp() const { return m_setUp; }

    // Paints the window on a printout's canvas (its mapping already fits the window to the paper);
    // PrintingWindow() is true meanwhile, so that Paint can draw for paper.
    void PaintForPrinting(Canvas& dc);
    // The same for a printout that leaves the mapping to the window: Paint draws into rect (logical
    // units of dc), which PrintRectangle() gives meanwhile.
    void PaintForPrinting(Canvas& dc, const Rect& rect);
    bool PrintingWindow() const { return m_printing; }
    const Rect& PrintRectangle() const { return m_printRect; }

protected:
    virtual void SetupWindow() {}
    // Asked before the window closes; false keeps it open.
    virtual bool CanClose() { return true; }
    // Paints the window; the canvas starts with device pixels as logical units (y down).
    virtual void Paint(Canvas& dc) { (void)dc; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_setUp = false;
    bool m_printing = false;
    Rect m_printRect;
};

} // namespace zefo
