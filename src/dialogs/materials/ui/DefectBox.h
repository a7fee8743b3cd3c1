#pragma once
// The "Thickness defect" group of a material layer: the part of the layer's thickness that does not act,
// typed either in percent of the thickness (13637) or in micron (13636), the radios 13634 "%" and
// 13635 "micron" telling which. The layer keeps both and derives the other (Ctarget::SetThicknessDefect):
// a micron value outside 0 .. thickness becomes 0.1 %, a percentage above 100 or below 0 becomes 1 %.
// The thickness-defect dialog holds one, and so do the wedge and detector-calibration dialogs, with the
// same ids. The box edits the layer at once; Restore puts back the value and unit it had when the box was
// made.

class QGroupBox;

namespace zefo {

class CommandTable;
class Ctarget;
class Dialog;

class DefectBox {
public:
    static constexpr int kGroup = 13633, kPercentRadio = 13634, kMicronRadio = 13635;
    static constexpr int kMicronCell = 13636, kPercentCell = 13637;
    static constexpr int kCellLength = 12;

    // Makes the group (parented to host; the caller places widget()) and answers its notifications through
    // table, one of host's command tables. format prints both cells ("%.4f"; "%.3f" in the calibration).
    DefectBox(Dialog& host, CommandTable& table, Ctarget& layer, const char* format = "%.4f");

    QGroupBox* widget() const { return m_group; }

    // Fills both cells and the radios (the host's set-up).
    void Show();
    // The defect of the start again, in its unit (the host's Cancel).
    void Restore();

private:
    void DefectUnitClicked();
    void DefectPercentChanged();
    void DefectMicronChanged();
    void ShowDefectMicron();
    void ShowDefectPercent();
    double readCell(int id) const;

    Dialog& m_host;
    Ctarget& m_layer;        // not owned
    const char* m_format;
    int m_keptUnit;          // 1 micron, 0 percent
    double m_keptValue;      // in the kept unit
    bool DefectReady = false;
    QGroupBox* m_group;
};

} // namespace zefo
