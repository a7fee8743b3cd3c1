#pragma once
// The base of the dialogs of the optical blocks that carry a rigidity setting of their own (dipoles, Wien
// filter, electrostatic dipole, RF separator and buncher, solenoid). It owns what they share: the caption
// (the block's name); up to four rows of quantities by which the block can be set, one of them selected,
// with "+" and "-" buttons that step it by the Tweak (percent, one value for all these dialogs); the
// calibration table that converts between the rows; the block's charge-state offset Z-Q; the
// element/section mode of the block's matrix; "Previous", "Next" and "Calculate other optic blocks",
// which tune blocks to the setting fragment's momentum; the block's acceptance, matrix, general-setting
// and calibration-file dialogs; and the hand-over to the main window.
//
// Every handler writes into the block at once (the block is edited live); Cancel gives back what was
// remembered at set-up. While the ready flag is clear (the dialog fills its own cells) no handler acts.
// Writing a cell raises its change notification at once, so a step button or ShowValues runs the row's
// conversion before it returns.
#include "dialogs/optics/calibration_table.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <span>
#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace zefo {

class BLOCK;
class BLOCK_Optic;
class Session;
class TMyGlyphButton;

class TDOB : public Dialog {
    Q_OBJECT
public:
    // Dialog kinds: the rows, step formats and controls follow them.
    static constexpr int kMagneticDipole = 1, kWienFilter = 2, kElectrostaticDipole = 3, kRfSeparator = 5,
                         kRfBuncher = 6, kSolenoid = 7;

    // Control ids.
    static constexpr int kAcceptances = 18590, kBlockOptions = 18592, kOpticalMatrix = 18520,
                         kCalibrationFile = 18521, kPrevious = 18581, kNext = 18580, kCalculateOther = 18582;
    static constexpr int kSectionGroup = 34080, kSection = 34081, kElement = 34082, kSectionHelp = 34083,
                         kRemoteCalculation = 34085, kLinkedMapPicture = 34089;
    static constexpr int kTweak = 18572, kChargeState = 18526, kWarningPicture = 18515;
    static constexpr int kFirstRadio = 18541, kFirstEdit = 18550, kFirstStep = 18560, kFirstUnit = 18510;
    // The dialogs of the beam-line editor that the buttons open on the block.
    static constexpr int kAcceptanceDialog = 6096, kMatrixDialog = 1028, kBlockOptionDialog = 18600,
                         kCalibrationDialog = 17480;

    // Opens another program dialog on the block by resource (through the program's registry); its answer.
    using DialogOpener = std::function<int(int resource, BLOCK& block, QWidget* parent)>;

    TDOB(QWidget* parent, BLOCK_Optic& block, int kind, int resourceId, Session& session, DialogOpener open);
    ~TDOB() override;

    // Converts a value of column x of the calibration table into column y (0 without a table).
    double CalibrationConvert(int xColumn, int yColumn, double value) const;
    // 18877 sent to the main window, then 26209 posted; nothing without a main window.
    static void NotifyMainWindow();

    int calibrationOption() const { return m_calibrationOption; }
    int calibrationState() const { return m_table.State(); }
    bool isReady() const { return m_ready; }

protected:
    // One row: a quantity of the block's setting.
    struct Row {
        QRadioButton* radio = nullptr;   // made by the derived dialog; null: the row cannot be selected
        TMyGlyphButton* plus = nullptr;
        TMyGlyphButton* minus = nullptr;
        QLineEdit* edit = nullptr;
        QLabel* unit = nullptr;
        QWidget* extra = nullptr;   // a control of the row that some dialogs add
        double value = 0.0;
        bool shown = true;
    };

    // Clears the ready flag for a scope (program fills of cells) and sets back what it was.
    class NotReady {
    public:
        explicit NotReady(TDOB& dialog) : m_dialog(dialog), m_was(dialog.m_ready) { dialog.m_ready = false; }
        ~NotReady() { m_dialog.m_ready = m_was; }
        NotReady(const NotReady&) = delete;
        NotReady& operator=(const NotReady&) = delete;

    private:
        TDOB& m_dialog;
        bool m_was;
    };

    // Layout of the rows: top of row i and the left of the rows' edit cells (pixels).
    static constexpr int kRowTop = 56, kRowPitch = 34, kRowHeight = 26, kRowLeft = 16;
    static int RowTop(int row) { return kRowTop + row * kRowPitch; }

    void SetupWindow() override;
    void CmOk() override;       // OK: refused while a cell is bad
    void CmCancel() override;   // Cancel: the remembered values back

    virtual void SelectCalibrationOption();
    virtual void ApplyChargeState();
    virtual void OpenAcceptances();
    virtual void OpenOpticalMatrix();
    virtual void OpenCalibrationFile();
    // 1 read, -1 file absent, -2 bad format, -5 nothing to read (electrostatic dipole).
    virtual int ReadCalibrationFile();
    virtual void Recalculate();
    virtual void ShowValues() {}
    virtual void Help() {}
    virtual void ShowSectionControls();
    virtual void ToggleElementSection();
    virtual void ReadCalibrationValue(int row);

    void TweakChanged();
    void RecalculateFromNext();
    void CalculateOtherBlocks();
    void OpenBlockOptions();
    void StepValue(int id);
    void ShowSectionHelp();
    // The first rows' radio buttons (one per caption) with their captions and the rows' units, in a group
    // box of their own; radioWidth: the buttons' width in pixels.
    void CreateRowRadios(int groupId, const char* title, std::span<const char* const> captions,
                         std::span<const char* const> units, int radioWidth = 118);
    void CreateRowRadios(int groupId, const char* title, const std::array<const char*, 4>& captions,
                         const std::array<const char*, 4>& units)
    {
        CreateRowRadios(groupId, title, std::span<const char* const>(captions), std::span<const char* const>(units));
    }
    // The warning picture while a cell or the Tweak is bad or the derived dialog warns.
    void ShowWarning();
    // Row visibility and row 3's place after the table was read.
    void ArrangeRows();
    void ShowRow(int row, bool show);

    BLOCK_Optic& m_block;   // not owned
    Session& m_session;
    DialogOpener m_open;
    int m_kind;
    int m_rowCount;
    bool m_hasSectionGroup;
    bool m_ready = false;
    bool m_badTweak = false;
    bool m_badCell = false;
    bool m_warning = false;
    int m_calibrationOption;
    int m_rowGap = 0;
    int m_savedChargeState = 0;
    int m_savedMatrixMode = 0;
    BLOCK* m_previousBlock = nullptr;   // not owned
    BLOCK* m_nextBlock = nullptr;       // not owned
    CalibrationTable m_table;
    std::array<Row, 4> m_rows{};
    QLabel* m_warningPicture = nullptr;

private:
    void buildControls();
    void tuneBlock(bool fromNext);
    void applyChargeStates();
};

} // namespace zefo
