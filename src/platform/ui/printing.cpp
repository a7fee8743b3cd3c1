#include "platform/ui/printing.h"

#include "platform/ui/QtCanvas.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <filesystem>

namespace zefo {

namespace {
QPrinter* g_printer = nullptr;   // the one application printer; freed when the application ends
int g_printsInProgress = 0;      // Print calls running; GUI thread only

void freeApplicationPrinter()
{
    delete g_printer;
    g_printer = nullptr;
}
} // namespace

QPrinter& ApplicationPrinter()
{
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        g_printer->setPageOrientation(QPageLayout::Landscape);
        qAddPostRoutine(freeApplicationPrinter);
    }
    return *g_printer;
}

namespace {
// Prints on printer; where names the printer or file in the message when it cannot be opened.
bool printPages(QPrinter& printer, Printout& printout, const std::string& where)
{
    printer.setDocName(ToQString(printout.title()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        MessageBox("Error!", "Cannot print to\n" + where, MB_ICONSTOP);
        return false;
    }
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const PageInfo info{area.width(), area.height(), printer.logicalDpiX(), printer.logicalDpiY()};
    {
        QtCanvas canvas(painter);
        printout.SetPrintParams(canvas, info);
    }
    int first = 1, last = printout.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        QtCanvas canvas(painter);
        printout.printPage(page, canvas, info);
    }
    return painter.end();
}
} // namespace

void SetApplicationPrinterOrientation(int orientation)
{
    if (orientation != 1 && orientation != 2)
        return;
    ApplicationPrinter().setPageOrientation(orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

bool PrintDocument(QPrinter& printer, Printout& printout)
{
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return printPages(printer, printout, ToStdString(where));
}

int PrintsInProgress() { return g_printsInProgress; }

bool Print(QWidget* parent, Printout& printout)
{
    struct Counted {
        Counted() { ++g_printsInProgress; }
        ~Counted() { --g_printsInProgress; }
    } counted;
    QPrinter& printer = ApplicationPrinter();
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, printout.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintDocument(printer, printout);
}

bool PrintToPdf(Printout& printout, const std::string& path, bool landscape)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Written beside the target and renamed over it when complete: a failed print keeps the old file.
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    temporary += ".printing";
    printer.setOutputFileName(QString::fromStdString(temporary.string()));
    std::error_code ec;
    if (!printPages(printer, printout, path)) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        MessageBox("Error!", "Cannot write\n" + path, MB_ICONSTOP);
        return false;
    }
    return true;
}

} // namespace zefo
