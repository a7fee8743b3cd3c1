#pragma once
// A window that shows one picture of the installation at its own size, with a caption (the spectrometer
// views of the Help menu). It deletes itself once closed.
#include "platform/ui/Window.h"

#include <QPixmap>

#include <string>

namespace zefo {

class TShowBitWin : public Window {
    Q_OBJECT
public:
    // Opens the picture file as a child window of parent; null, after a message that names the file, when
    // the installation does not hold a readable picture there.
    static TShowBitWin* Open(QWidget* parent, const std::string& caption, const std::string& file);

    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShowBitWin(QWidget* parent, const std::string& caption, QPixmap picture);
    QPixmap m_picture;
};

} // namespace zefo
