#include "dialogs/optics/ui/TRotateDlg.h"

#include "beamline/BLOCK_Rotate.h"
#include "dialogs/optics/rotation_shift.h"
#include "dialogs/optics/ui/optics_controls.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/window_commands.h"
#include "views/web_addresses.h"
#include "platform/user_hooks.h"

#include <QComboBox>

namespace zefo {

TRotateDlg::TRotateDlg(QWidget* parent, BLOCK_Rotate& block, int resourceId, TDOB::DialogOpener open)
    : Dialog(parent, resourceId), m_block(block), m_open(std::move(open))
{
    setWindowTitle(QString::fromUtf8(block.GetName()));
    setFixedSize(400, 170);
    OpticLabel(this, 0, "Rotation angle (degrees)", {16, 18, 170, 24});
    auto* list = withId(new QComboBox(this), kAngleList);
    list->setGeometry(190, 16, 80, 26);
    OpticButton(this, TDOB::kBlockOptions, "&General setting of block", {16, 62, 220, 30}, 18598);
    OpticButton(this, TDOB::kOpticalMatrix, "&Optical matrix", {16, 96, 220, 30}, 18523);
    OpticButton(this, IDOK, "OK", {260, 16, 120, 30}, 18593);
    OpticButton(this, IDCANCEL, "Cancel", {260, 62, 120, 30}, 18594);
    OpticButton(this, 9, "Help", {260, 108, 120, 30}, 18595);
    addCommandTable()
        .on(9, this, &TRotateDlg::Help)
        .on(TDOB::kBlockOptions, this, &TRotateDlg::openBlockOptions)
        .on(TDOB::kOpticalMatrix, this, &TRotateDlg::openOpticalMatrix);
}

void TRotateDlg::SetupWindow()
{
    auto* list = control<QComboBox>(kAngleList);
    for (int angle : kRotationAngles_deg)
        list->addItem(QString::number(angle));
    list->setCurrentIndex(RotationAngleIndex(m_block.GetAngle()));
    m_keptAngle = m_block.GetAngle();
}

int TRotateDlg::SelectedAngle() const
{
    const int index = control<QComboBox>(kAngleList)->currentIndex();
    return kRotationAngles_deg[static_cast<std::size_t>(index < 0 ? 0 : index)];
}

void TRotateDlg::CmOk()
{
    m_block.SetAngle(SelectedAngle());
    // Both before OK returns: the line and its views follow the new rotation at once.
    SendToMainWindow(kCmSynchroniseState);
    SendToMainWindow(kCmRefreshSetupPanel);
    CloseWindow(IDOK);
}

void TRotateDlg::CmCancel()
{
    m_block.SetAngle(m_keptAngle);
    Dialog::CmCancel();
}

void TRotateDlg::Help()
{
    OpenWebPage(ProgramWebAddresses().documentationBase, kHelpDocument, "the rotation block");
}

void TRotateDlg::openBlockOptions()
{
    if (m_open(TDOB::kBlockOptionDialog, m_block, this) == IDOK)
        setWindowTitle(QString::fromUtf8(m_block.GetName()));
}

void TRotateDlg::openOpticalMatrix()
{
    m_block.SetAngle(SelectedAngle());   // the matrix dialog shows the rotation chosen
    m_open(TDOB::kMatrixDialog, m_block, this);
}

} // namespace zefo
