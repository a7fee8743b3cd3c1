#include "dialogs/materials/ui/TPTDlg.h"

#include "dialogs/materials/periodic_table_layout.h"
#include "nucdata/element_table.h"
#include "platform/user_hooks.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

namespace zefo {

namespace {
constexpr int kTableMargin = 12;
constexpr int kTableCellWidth = 34, kTableCellHeight = 26;
const QColor kTableStaticText(255, 0, 0);       // light red
const QColor kTableStaticGround(255, 255, 0);   // light yellow

QRect tableCellRect(int row, int column, int columns = 1)
{
    return {kTableMargin + column * kTableCellWidth, kTableMargin + row * kTableCellHeight, columns * kTableCellWidth - 2, kTableCellHeight - 2};
}
} // namespace

QColor TPTDlg::background() { return {213, 255, 255}; }

TPTDlg::TPTDlg(QWidget* parent, int resource, int* answer) : Dialog(parent, resource), m_answer(answer)
{
    setWindowTitle(QStringLiteral("Periodic Tables of Elements"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background());
    setPalette(colours);
    setAutoFillBackground(true);

    for (int Z = 1; Z <= kTableElements; ++Z) {
        const TablePlace place = PeriodicTablePlace(Z);
        auto* button = new QPushButton(QString::fromLatin1(ElementOf(Z).symbol, 2), this);
        SetControlId(button, kFirstElement - 1 + Z);
        button->setGeometry(tableCellRect(place.row, place.column));
        button->setAutoDefault(false);
    }
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const struct {
        const char* text;
        int row;
    } titles[2] = {{"P E R I O D I C    T A B L E", 0}, {"O F     E L E M E N T S", 1}};
    for (const auto& title : titles) {
        auto* text = new QLabel(QString::fromUtf8(title.text), this);
        text->setFont(titleFont);
        text->setAlignment(Qt::AlignCenter);
        QPalette p = text->palette();
        p.setColor(QPalette::WindowText, kTableStaticText);
        p.setColor(QPalette::Window, kTableStaticGround);
        text->setPalette(p);
        text->setAutoFillBackground(true);
        text->setGeometry(tableCellRect(title.row, 3, 8));
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    cancel->setGeometry(tableCellRect(kTableRows - 1, kTableColumns - 3, 3));
    setFixedSize(2 * kTableMargin + kTableColumns * kTableCellWidth, 2 * kTableMargin + kTableRows * kTableCellHeight);

    addCommandTable().onRange(kFirstElement, kLastElement, this, &TPTDlg::CmElement);
}

void TPTDlg::setChoice(int Z)
{
    m_choice = Z;
    if (m_answer)
        *m_answer = Z;
}

void TPTDlg::CmElement(int id)
{
    setChoice(id - (kFirstElement - 1));
    CloseWindow(IDOK);
}

void TPTDlg::CmCancel()
{
    setChoice(0);
    Dialog::CmCancel();
}

void TPTDlg::EvRButtonDown()
{
    setChoice(0);
    CloseWindow(IDCANCEL);
}

void TPTDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        EvRButtonDown();
        return;
    }
    Dialog::mousePressEvent(event);
}

} // namespace zefo
