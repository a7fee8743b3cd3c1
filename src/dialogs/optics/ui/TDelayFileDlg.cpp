#include "dialogs/optics/ui/TDelayFileDlg.h"

#include "base/file_support.h"
#include "dialogs/optics/delay_efficiency.h"
#include "dialogs/optics/ui/optics_controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "views/ui/TListWin.h"

#include <QGroupBox>
#include <QLabel>

namespace zefo {

TDelayFileDlg::TDelayFileDlg(QWidget* parent, EfficiensyRegion& region, int resourceId, std::string calibrationsFolder)
    : Dialog(parent, resourceId), m_region(region), m_work(region), m_folder(std::move(calibrationsFolder))
{
    setWindowTitle(QStringLiteral("Efficiency file"));
    setFixedSize(560, 400);
    OpticLabel(this, 0, "File:", {16, 16, 50, 22});
    OpticLabel(this, kFileName, "", {70, 16, 330, 22});
    OpticLabel(this, 0, "Rows =", {16, 48, 60, 22});
    OpticLabel(this, kRows, "", {80, 48, 60, 22});
    OpticLabel(this, 0, "X: Yield (pps)", {16, 76, 110, 22});
    OpticLabel(this, kXScale, "", {130, 76, 60, 22});
    OpticLabel(this, 0, "Y: Efficiency (0-1)", {16, 104, 130, 22});
    OpticLabel(this, kYScale, "", {150, 104, 60, 22});
    OpticButton(this, kOpen, "Open file", {420, 12, 120, 30});
    OpticButton(this, kView, "View file", {420, 48, 120, 30});
    OpticButton(this, kClear, "Clear", {420, 84, 120, 30});

    auto* note = new QGroupBox(QStringLiteral("Note"), this);
    note->setGeometry(8, 136, 544, 210);
    auto* format = OpticLabel(note, 0,
                              "The calibration file is in ASCII format. The first line contains 3 integer values "
                              "describing the structure of the file : \n 1. Number of rows  (calibrated points)\n "
                              "2. X-scale: 0=linear, 1=log10\n 3. Y-scale: 0=linear, 1=log10",
                              {10, 20, 524, 90});
    auto* data = OpticLabel(note, 0,
                            "The next lines are the calibration data.\nThe Columns can be separated by a Space, a "
                            "Comma or a Tabulation. User can put comments  after the data.",
                            {10, 112, 524, 56});
    OpticLabel(note, 0, "1st column: Yield (pps) \n2nd : Efficiency (0-1)", {10, 168, 524, 36});
    format->setWordWrap(true);
    data->setWordWrap(true);

    OpticButton(this, IDOK, "OK", {16, 356, 100, 30}, 18593);
    OpticButton(this, IDCANCEL, "Cancel", {126, 356, 100, 30}, 18594);
    addCommandTable()
        .on(kOpen, this, &TDelayFileDlg::OpenFile)
        .on(kView, this, &TDelayFileDlg::ViewFile)
        .on(kClear, this, &TDelayFileDlg::ClearFile);
}

void TDelayFileDlg::SetupWindow()
{
    if (const char* name = m_work.File().GetFileName()) {
        m_shownName = EfficiencyShownName(name);
        m_path = EfficiencyPathInFolder(m_folder, name);
        m_hasFile = true;
    }
    ShowFile();
}

void TDelayFileDlg::ShowFile()
{
    const EfficiensyRegionFile& file = m_work.File();
    SetCellText(this, kFileName, m_hasFile ? m_shownName : "--- absent ---");
    SetCellText(this, kRows, m_hasFile ? std::to_string(file.GetPointCount()) : " ");
    SetCellText(this, kXScale, m_hasFile ? (file.GetXScale() ? "log10" : "lin") : " ");
    SetCellText(this, kYScale, m_hasFile ? (file.GetYScale() ? "log10" : "lin") : " ");
    control(kView)->setEnabled(m_hasFile);
    control(kClear)->setEnabled(m_hasFile);
}

void TDelayFileDlg::OpenFile()
{
    FileDialogData data;
    data.filter = kFilter;
    data.defaultExt = "eff";
    if (m_hasFile)
        SplitFileNameAndFolder(m_folder, m_path, data);
    else
        data.initialDir = m_folder;
    const auto chosen = OpenFileDialog(this, "Efficiency file", data);
    if (!chosen)
        return;
    const std::string stored = EfficiencyNameInFolder(m_folder, chosen->path);
    const EfficiensyRegionFile before = m_work.File();
    const int result = m_work.File().SetFileName(m_folder, stored.c_str(), true);
    if (result > 0) {
        m_hasFile = true;
        m_path = chosen->path;
        m_shownName = EfficiencyShownName(stored);
    } else {
        MessageBox(chosen->path, EfficiencyFileMessage(result), MB_ICONSTOP);
        // The file that does not read is not taken; the one the region had stays.
        m_work.File() = before;
    }
    ShowFile();
}

void TDelayFileDlg::ViewFile()
{
    if (m_hasFile)
        (new TListWin(this, m_path.c_str(), 1, m_folder))->Create();
}

void TDelayFileDlg::ClearFile()
{
    m_work.File().SetFileName(m_folder, nullptr, false);
    m_hasFile = false;
    m_path.clear();
    m_shownName.clear();
    ShowFile();
}

void TDelayFileDlg::CmOk()
{
    m_region.CopyFrom(m_work);
    CloseWindow(IDOK);
}

} // namespace zefo
