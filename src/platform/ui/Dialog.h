#pragma once
// The base of every dialog. It gives what each dialog of the program has:
// - controls addressed by their integer ids (object names "id<N>", see controls.h); at set-up every such
//   button, edit cell, combo box and list sends its notifications through the dialog's command table:
//   a click as (id, BN_CLICKED), an edit as (id, EN_CHANGE), leaving a cell as (id, EN_KILLFOCUS), a
//   choice in a combo box or list as (id, CBN_SELCHANGE / LBN_SELCHANGE), a double click in a list as
//   (id, LBN_DBLCLK). Buttons with ids 1 (IDOK) and 2 (IDCANCEL) end the dialog through CmOk and CmCancel.
//   The program's own buttons (TMyButton, TMyGlyphButton) send their clicks themselves (SendsOwnCommands).
//   Controls made after set-up are connected with connectControl.
// - numeric edit cells with a character filter; the cells marked for checking must each hold one number
//   when OK is pressed, else the box "Check cells!" / "Error!" appears and the dialog stays open;
// - a check at OK of every number cell the user has typed in (FilterValidator): its text must be one
//   number as its filter's set says (0 or more, whole, and a whole number within an int) and within the
//   range the dialog gave it (setCellRange), else a box names the field, the text and what would be
//   accepted, the cell is selected and the dialog stays open: a typed number is refused, never changed or
//   clamped without a word. Handlers that act while the user types read the same judgment (typedNumber),
//   and the dialogs' own checks refuse through the same box (refuseCell);
// - the values kept for Cancel (keepForCancel), restored when the dialog is cancelled;
// - modal use through Execute, which answers IDOK, IDCANCEL or the code given to CloseWindow (IDYES,
//   IDNO, ...), and modeless use through Create, after which the dialog deletes itself when closed.
//
//     class TRotateDlg : public Dialog {
//     public:
//         TRotateDlg(QWidget* parent, BLOCK_R& block) : Dialog(parent, 1260), m_block(block)
//         {
//             buildControls();                              // or Ui::TRotateDlg::setupUi(this)
//             addCommandTable().onNotify(3470, EN_CHANGE, this, &TRotateDlg::AngleChanged);
//         }
//     protected:
//         void SetupWindow() override
//         {
//             setNumericCell(3470, "0-9.eE+ -");
//             SetCellValue(this, 3470, m_block.angle, "%.3f");
//             keepForCancel(m_block);
//         }
//         void CmOk() override
//         {
//             if (!CanClose())
//                 return;                                   // the box has been shown; the dialog stays open
//             m_block.angle = CellValue(this, 3470);
//             SendToMainWindow(kCmSynchroniseState);
//             PostToMainWindow(kCmRefreshSetupPanel);
//             CloseWindow(IDOK);
//         }
//     };
//
// Tests drive a dialog offscreen by its control ids (show() runs the set-up) and end it with accept() or
// reject(), which go through CmOk and CmCancel.
#include "base/typed_quantity.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"

#include <QDialog>

class QLineEdit;

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class Dialog : public QDialog, public CommandTarget {
    Q_OBJECT
public:
    // resourceId: the dialog's own id among the program's dialogs (0 when it has none).
    explicit Dialog(QWidget* parent, int resourceId = 0);
    ~Dialog() override;

    int resourceId() const { return m_resourceId; }

    // Shows the dialog modally and returns how it ended: IDOK, IDCANCEL, or the code of CloseWindow.
    int Execute();
    // Shows the dialog modelessly; it deletes itself once closed.
    void Create();
    // Ends the dialog with this code (Execute's answer).
    void CloseWindow(int code);

    // Runs SetupWindow once, after connecting the controls that carry ids; Execute, Create and the first
    // show call it. isSetUp() turns true when SetupWindow has returned, so that handlers can tell the
    // notifications of the initial filling from the user's.
    void ensureSetup();
    bool isSetUp() const { return m_setUp; }

    template <class T = QWidget>
    T* control(int id) const;

    // Connects a control that carries an id to the command table (done for all of them at set-up).
    void connectControl(QWidget* control);

    // Gives the edit cell id the character filter set and, with checkOnOk, makes OK refuse the dialog while
    // the cell (when enabled) does not hold one number.
    void setNumericCell(int id, std::string_view set, bool checkOnOk = true);

    // The range the number typed into cell id must lie in for OK (besides what its filter's set says).
    void setCellRange(int id, QuantityRange range);
    // Cell id's typed number is judged by the dialog's own CmOk, with its own message (one that says what
    // the value stays, say): the check at OK leaves it alone.
    void setCellJudgedByDialog(int id);
    // Cell id holds a text without any digit (".", blanks) as 0, as its dialog reads it: the check at OK
    // passes such a text and judges every text with a digit in it as a number.
    void setCellNoNumberReadsZero(int id);

    // The judgment that OK makes of cell id's text (the rule of its filter's set, the range of setCellRange),
    // made now, whether the user has typed in the cell or not: the message that names the field, the text
    // and what the cell takes, or none when the cell takes the text (or is no number cell, or is blank
    // without a range: the dialog's own check judges that).
    std::optional<std::string> cellFault(int id) const;
    // The value of number cell id when its text passes that judgment; none for a blank cell and for a text
    // the cell does not take. Handlers that act while the user types read their cells so: a text on its
    // way to a number ("-", "1e") or beyond what the cell takes is no value, and what the handler would
    // change keeps the value it has; OK then refuses the text.
    std::optional<double> typedNumber(int id) const;
    // Whether cells ids (every number cell of the dialog when none is given) hold texts they take: no
    // cellFault for any. A handler that reads several cells at once acts only then, so that no text is
    // read as its leading number ("12abc" as 12, "-" as 0) before OK has judged it.
    bool cellsTakeTheirTexts(std::initializer_list<int> ids = {}) const;
    // Refuses cell id: the "Error!" box with the message, then the cell is brought to the front and
    // selected. For the dialogs' own checks, so that every refusal reads the same.
    void refuseCell(int id, const std::string& message);
    // For a cell whose value reaches the record only once the user has finished its text (Enter in it, or
    // the focus gone elsewhere: its EN_KILLFOCUS), not at each keystroke, so that neither the "1" of "1e10"
    // nor a text Escape then drops changes anything. The value of number cell id when the user has typed in
    // it and the cell takes the text; else none. A text the cell does not take is refused at once
    // (refuseCell) when the focus went to another control of this dialog; after Enter, or when the focus
    // left the window, OK refuses it.
    std::optional<double> finishedNumber(int id);

    // Keeps a copy of object now; Cancel puts the copies back, latest first. object must outlive the dialog.
    template <class T>
    void keepForCancel(T& object)
    {
        m_restore.push_back([&object, kept = object]() { object = kept; });
    }

    // OK goes to CmOk once the typed numbers pass their check (checkTypedNumbers).
    void accept() override;
    void reject() override { CmCancel(); }
    bool EvCommand(int id, int notify = BN_CLICKED) override;

protected:
    // Fills the controls from the edited objects and keeps what Cancel restores.
    virtual void SetupWindow() {}
    // Checks the cells before OK. The base checks the numeric cells marked with checkOnOk and, on the
    // first bad one, selects it and shows "Check cells!" / "Error!". False keeps the dialog open.
    virtual bool CanClose();
    // OK (id 1): CanClose, then CloseWindow(IDOK). Dialogs write their model and send the refresh
    // commands in an override.
    virtual void CmOk();
    // Cancel (id 2), ESC and the close box: restores the kept values, then CloseWindow(IDCANCEL).
    virtual void CmCancel();

    void showEvent(QShowEvent* event) override;

    // The check of the typed number cells that OK makes before CmOk; false (after the box, with the cell
    // selected) when one is refused.
    bool checkTypedNumbers();

private:
    // The judgment of cell's text with its filter (see cellFault); none also for a cell that is no number
    // cell.
    std::optional<std::string> judgeCell(const QLineEdit& cell) const;
    // A dialog larger than the screen's room (WindowRoomOf) shows its contents in a scroll area within
    // that room, so that every control, its OK and Cancel too, can be reached. Done once, at the first
    // show.
    void fitToScreen();

    int m_resourceId;
    bool m_setupStarted = false;
    bool m_setUp = false;
    bool m_fitted = false;
    std::vector<int> m_checkedCells;
    std::map<int, QuantityRange> m_cellRanges;
    std::vector<int> m_cellsJudgedByDialog;
    std::vector<int> m_cellsReadingZero;
    std::vector<std::function<void()>> m_restore;
};

template <class T>
T* Dialog::control(int id) const
{
    return FindControl<T>(this, id);
}

} // namespace zefo
