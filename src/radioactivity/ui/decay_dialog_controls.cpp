/*
 * Shared building blocks for the decay dialogs: labelled cells, the bound and unbound pictures,
 * the header about masses, and the step that moves computed results into the widgets. The builders
 * give widgets the control ids by which ShowDecayCells later finds them, so a dialog's layout and
 * its cell object are linked only by id. The remaining helpers deal with saving the settings and
 * with the text of the Quit button.
 */
#include "radioactivity/ui/decay_dialog_controls.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "radioactivity/DecayCells.h"
#include "settings/settings_file.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace zefo {

namespace {

constexpr QSize kDecayPictureSize(96, 48);

} // namespace

// Paints the picture at run time: a green tick for kBoundBitmap, a red cross for any other id. The
// drawing ends above y = 31, where the caption strip begins; that strip is 16 high and ends within
// the 48 pixel height, so a new size needs new coordinates.
QPixmap DecayStateBitmap(int bitmapId)
{
    QPixmap picture(kDecayPictureSize);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    if (bitmapId == decaycell::kBoundBitmap) {
        const QColor green(0, 150, 0);
        QPainterPath tick;
        tick.moveTo(34, 16);
        tick.lineTo(44, 28);
        tick.lineTo(62, 4);
        p.setPen(QPen(green, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        p.setPen(green);
        p.drawText(QRect(0, 31, kDecayPictureSize.width(), 16), Qt::AlignCenter, QStringLiteral("bound"));
    } else {
        const QColor red(210, 0, 0);
        p.setPen(QPen(red, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(38, 4, 58, 24);
        p.drawLine(58, 4, 38, 24);
        p.setPen(red);
        p.drawText(QRect(0, 31, kDecayPictureSize.width(), 16), Qt::AlignCenter,
                   QStringLiteral("Particle unbound"));
    }
    return picture;
}

QLabel* DecayStatePicture(QWidget* parent, int controlId, int bitmapId)
{
    auto* label = new QLabel(parent);
    SetControlId(label, controlId);
    label->setPixmap(DecayStateBitmap(bitmapId));
    // Fixed to the size of the pixmap, so the layout neither stretches nor cuts it.
    label->setFixedSize(kDecayPictureSize);
    return label;
}

QHBoxLayout* StatePictures(QWidget* parent, int boundId, int unboundId)
{
    auto* row = new QHBoxLayout;
    row->addWidget(DecayStatePicture(parent, boundId, decaycell::kBoundBitmap));
    row->addWidget(DecayStatePicture(parent, unboundId, decaycell::kUnboundBitmap));
    return row;
}

// Returns a grid that is not yet in any layout; the caller has to add it. Row 0 is always filled
// and row 1 only with a description, which decides where the caller's own rows may start. With 6
// columns the mass label spans columns 1 to 5, so columns must be at least 2.
QGridLayout* MassesHeader(QWidget* parent, int columns, bool description)
{
    auto* grid = new QGridLayout;
    grid->addWidget(TextLabel(parent, "Masses from :"), 0, 0);
    grid->addWidget(TextLabel(parent, "", decaycell::kMassLabel), 0, 1, 1, columns - 1);
    if (description)
        grid->addWidget(TextLabel(parent, "", decaycell::kDescription), 1, 0, 1, columns);
    return grid;
}

QLabel* ResultCell(QWidget* parent, int id, int minimumWidth)
{
    auto* cell = new QLabel(QStringLiteral(" "), parent);
    SetControlId(cell, id);
    cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cell->setMinimumWidth(minimumWidth);
    cell->setAlignment(Qt::AlignCenter);
    return cell;
}

QLabel* TextLabel(QWidget* parent, const char* text, int id)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // Zero or a negative id leaves a plain caption that gets no control id.
    if (id > 0)
        SetControlId(label, id);
    return label;
}

QCheckBox* MakeDefaultBox(QWidget* parent)
{
    auto* box = new QCheckBox(QStringLiteral("Make it default"), parent);
    SetControlId(box, kMakeDefaultBox);
    return box;
}

// Walks the ids the cells know, not the widgets, so a dialog may leave out some of the controls:
// an id without a widget is skipped.
void ShowDecayCells(Dialog& dialog, const DecayCells& cells)
{
    for (const int id : cells.Ids()) {
        QWidget* control = dialog.control(id);
        if (!control)
            continue;
        // A cell without text keeps what its widget showed before, while its visibility is still
        // updated below.
        if (cells.HasText(id))
            SetCellText(&dialog, id, cells.Text(id));
        control->setVisible(cells.IsVisible(id));
    }
}

// Saves the settings file at once, and only if the box is checked. A failed write is reported in a
// message box and not returned, so the caller carries on either way.
void WriteSettingsIfDefault(Dialog& dialog, Options& options)
{
    if (!IsChecked(&dialog, kMakeDefaultBox))
        return;
    const Result<std::filesystem::path> written = WriteSettingsFile(options);
    if (!written)
        MessageBox("Error!", written.error.message, MB_ICONSTOP);
}

void SetQuitText(Dialog& dialog)
{
    // A dialog without a cancel button is left as it is.
    if (auto* quit = dialog.control<QAbstractButton>(IDCANCEL))
        quit->setText(QStringLiteral("Quit"));
}

} // namespace zefo
