#pragma once
// Printing. Every window prints through the application's one printer (landscape at start, as the user
// last set it up afterwards). What is printed is a Printout: pages drawn on a Canvas, so that a window can
// print by painting itself with a mapping that fits the page.
//
//     class GraphPrintout : public Printout {
//         int pageCount() const override { return 1; }
//         void printPage(int, Canvas& dc, const PageInfo& page) override
//         {
//             dc.setMapping(Mapping::yUp(1000, 1000, page.width_px, page.height_px));
//             m_graph.PaintPlots(dc);
//         }
//     };
//     Print(this, printout);                        // print dialog, then the pages
//     PrintToPdf(printout, "/tmp/plot.pdf");        // no dialog; works without a display
#include <string>

class QPrinter;
class QWidget;

namespace zefo {

class Canvas;

// The printable area of a page. The canvas starts with device pixels as logical units (y down, origin at
// the top left of the printable area).
struct PageInfo {
    int width_px = 0, height_px = 0;
    int dpiX = 0, dpiY = 0;
};

class Printout {
public:
    explicit Printout(std::string title = "ZEFO++") : m_title(std::move(title)) {}
    virtual ~Printout() = default;
    const std::string& title() const { return m_title; }   // the print job's name
    // Called once the device is open, before the pages are counted and drawn: a printout that lays its
    // pages out by the device's page size and font metrics does it here.
    virtual void SetPrintParams(Canvas& dc, const PageInfo& info) { (void)dc; (void)info; }
    virtual int pageCount() const { return 1; }
    // Draws page 1..pageCount().
    virtual void printPage(int page, Canvas& dc, const PageInfo& info) = 0;
private:
    std::string m_title;
};

// The application's printer; made on first use with landscape orientation, deleted with the application.
QPrinter& ApplicationPrinter();
// Portrait (1) or landscape (2) paper for the application's printer; any other value does nothing.
void SetApplicationPrinterOrientation(int orientation);

// Prints the pages of printout (all, or the range chosen in the printer's settings) on printer. False,
// after an "Error!" message box naming the printer or file, when the printer cannot be opened.
bool PrintDocument(QPrinter& printer, Printout& printout);

// The print dialog for the application's printer, then PrintDocument; false when cancelled or failed.
// PrintsInProgress() counts it from the dialog to the last page.
bool Print(QWidget* parent, Printout& printout);
// The number of Print calls running (the dialog is modal: events still flow meanwhile).
int PrintsInProgress();

// Prints to a PDF file through a printer of its own (the application's printer is left alone).
bool PrintToPdf(Printout& printout, const std::string& path, bool landscape = true);

} // namespace zefo
