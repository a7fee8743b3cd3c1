// Printing a plot window: the window paints itself into the printed part of the page.
#include "platform/ui/printing.h"
#include "plot/ui/TGraph.h"
#include "views/ui/TListPrintout.h"

namespace zefo {

void TGraph::CmPrintPortrait()
{
    printLayout = 1;
    CmPrint();
}

void TGraph::CmPrintLandscape()
{
    printLayout = 2;
    CmPrint();
}

void TGraph::CmPrint()
{
    // The whole page goes on a landscape sheet, the half page on the upper half of a portrait one.
    SetApplicationPrinterOrientation(printLayout == 1 ? 2 : 1);
    TWindowPrintout printout(windowTitle().toStdString(), this);
    printout.SetScaling(false);   // the window maps itself onto the printed part
    printout.SetPrintLayout(printLayout);
    RunPrint(printout);
}

bool TGraph::RunPrint(Printout& printout) { return Print(this, printout); }

} // namespace zefo
