#pragma once
// A top-level window that shows one of the installation's pictures (drawings of spectrometers, of a
// two-solenoid system, of an electrostatic deflector, of optics-fit constraints, of shell levels). It opens
// reduced to fit the screen, zooms by powers of two from its menu bar (" Zoom &In ", " Zoom &Out ") or with
// the left and right mouse buttons, and scrolls with its scroll bars and the keyboard. Printed, the picture
// fills the whole printed part of the page.
//
//     TShowBitWin::Open(this, "FRS  (GSI, Darmstadt)", 15, paths.programFolder);
//
// A file that cannot be read as a picture gives the box "Could Not Open BMP-file" captioned with its path,
// and no window.
#include "platform/ui/Window.h"

#include <QImage>

#include <string>

class QMenuBar;
class QScrollArea;

namespace zefo {

class TShowBitWin : public Window {
    Q_OBJECT
public:
    static constexpr int kMenuResource = 198;
    static constexpr int CM_ZOOM_IN = 18700;
    static constexpr int CM_ZOOM_OUT = 18701;

    // Reads pictureFile (a full path). Without a picture, after the box, hasPicture() is false and Create
    // closes the window without showing it.
    TShowBitWin(QWidget* parent, const std::string& title, const std::string& pictureFile);
    ~TShowBitWin() override;

    // The window of picture number (PictureFileFor) under programFolder, shown; null when the picture could
    // not be read (the box has said so and no window is left).
    static TShowBitWin* Open(QWidget* parent, const std::string& title, int number, const std::string& programFolder);

    // Shows the window, placed as set at construction; without a picture deletes it instead.
    void Create();

    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage& picture() const { return m_picture; }
    double zoom() const { return m_zoom; }
    QScrollArea* scrollArea() const { return m_area; }
    QMenuBar* menuBar() const { return m_menu; }

    void ZoomIn();
    void ZoomOut();
    // Sizes the picture to the zoom: the scroll ranges become what the zoomed picture exceeds the client
    // area by (none when it fits), the positions stay where they can.
    void AdjustScroller();

protected:
    void SetupWindow() override;
    // Draws only for a printout: the picture stretched over the printed rectangle, whatever the zoom.
    void Paint(Canvas& dc) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_picture;          // ARGB32; null without a picture
    double m_zoom = 1.0;
    QMenuBar* m_menu = nullptr;      // child
    QScrollArea* m_area = nullptr;   // child
    QWidget* m_view = nullptr;       // the zoomed picture inside the scroll area
};

} // namespace zefo
