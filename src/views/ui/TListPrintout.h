#pragma once
// Printouts of the text windows.
//
// TListPrintout prints a list of text lines in pages, in a 7-point fixed-pitch font, as many lines a page
// as the paper holds. The lines are drawn as they stand (markup characters included).
//
//     TListPrintout printout(name, ApplicationPrinter(), lines.count(), lines.lines());
//     Print(this, printout);
//
// TWindowPrintout prints a window by letting it paint itself on the page: into the part of the page
// that PrintLayout chooses (views/printout_layout.h), scaled from its client size unless scaling is
// turned off. While it paints, the window's PrintingWindow() is true.
#include "platform/Canvas.h"
#include "platform/ui/printing.h"
#include "views/printout_layout.h"

#include <string>
#include <vector>

namespace zefo {

class Window;

class TListPrintout : public Printout {
public:
    static constexpr int kPointSize = 7;

    // lines: the caller's lines (not owned; must outlive the printout); lineCount of them are printed.
    // The pages are counted for printer at once and again for the device that prints.
    TListPrintout(const std::string& title, QPrinter& printer, int lineCount, const std::vector<std::string>& lines);

    // Pages 1..page count, all chosen. Unchanged when the printer has no device to measure.
    void GetDialogInfo(int& minPage, int& maxPage, int& fromPage, int& toPage);
    void SetPrintParams(Canvas& dc, const PageInfo& info) override;
    int pageCount() const override { return m_pages.pageCount; }
    void printPage(int page, Canvas& dc, const PageInfo& info) override;

    const ListPagination& pagination() const { return m_pages; }
    // The printing font at resolution dpiY: "Courier New", 7 points.
    static Font PrintingFont(int dpiY);

private:
    void measure(Canvas& dc, const PageInfo& info);

    const std::vector<std::string>& m_lines;
    int m_lineCount;
    Font m_font;
    int m_charHeight = 0;
    int m_internalLeading = 0;
    int m_averageCharWidth = 0;
    ListPagination m_pages;
};

class TWindowPrintout : public Printout {
public:
    static constexpr int MM_ISOTROPIC = 7;
    static constexpr int MM_ANISOTROPIC = 8;

    // window: not owned; must outlive the printout.
    TWindowPrintout(const std::string& title, Window* window);

    void SetScaling(bool scaling) { m_scaling = scaling; }
    // MM_ANISOTROPIC stretches the window over the printed part; MM_ISOTROPIC keeps its proportions.
    void SetMapMode(int mode) { m_mapMode = mode; }
    // 0..5, see PrintRect.
    void SetPrintLayout(int layout) { m_printLayout = layout; }

    // No page choice: all four 0.
    void GetDialogInfo(int& minPage, int& maxPage, int& fromPage, int& toPage);
    int pageCount() const override { return 1; }
    void printPage(int page, Canvas& dc, const PageInfo& info) override;

private:
    Window* m_window;
    bool m_scaling = true;
    int m_mapMode = MM_ANISOTROPIC;
    int m_printLayout = 0;
};

} // namespace zefo
