#pragma once
// "Contour dialog": the contour of the window's first plot: whether one is in memory, deleting it,
// loading one from a ".contour" file, saving it with a comment, listing its points, or "Create new
// contour", which ends the dialog with OK so that the plot window starts drawing one.
#include "base/file_support.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <string>

namespace zefo {

class TMyPlot;

class TPlotContourDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11304;
    static constexpr int kState = 12780, kPointCount = 12787, kFileName = 12788;
    static constexpr int kCreate = 12781, kDelete = 12782, kLoad = 12783, kSave = 12784, kView = 12785;

    struct Window {
        std::string title;                 // the plot window's title, for a new contour's comment
        std::string userFolder;            // contour files start in its "spectra" folder
        std::function<void()> repaint;     // redraws the plot window
    };
    TPlotContourDlg(QWidget* parent, TMyPlot& plot, Window window, int resourceId = kResource);
    ~TPlotContourDlg() override;

    const std::string& comment() const { return m_comment; }

protected:
    void SetupWindow() override;

private:
    void ShowState();
    void DeleteContour();
    void LoadContour();
    void SaveContour();
    void ViewContour();
    // A contour never loaded or saved gets a comment made from the plot.
    void MakeComment();
    void repaint();

    TMyPlot& m_plot;
    Window m_window;
    FileDialogData m_openData, m_saveData;
    std::string m_fileName;
    std::string m_comment;
};

} // namespace zefo
