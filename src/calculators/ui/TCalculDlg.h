#pragma once
// The energy-loss and range utilities ("Goodies"): for the ion of its nucleus cells, after a block the user
// picks, the kinematic values, the losses and straggling in that block, the range in a free material, the
// energy loss in a second one and the time of flight between two matter blocks. Every valid change of the
// ion, of a list or of a material recomputes everything; an invalid ion blanks the results. What it shows
// comes from GoodiesModel.
//
// Modeless; several can be open at once. It works on copies of the session's two calculator materials;
// "Quit" hands them back (the range material then holds the last range), any other close drops them.
#include "calculators/GoodiesModel.h"
#include "selection/ui/TCN2Dlg.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;

namespace zefo {

class Session;

class Canvas;
class Compound;
class Printout;

class TCalculDlg : public TCN2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1018;
    static constexpr int kHelpTopic = 18859;
    static constexpr int kHelp = 9;
    static constexpr int kThicknessDialog = 11030;
    static constexpr int kEnergyLossMode = 0; // the thickness dialog: material and thickness
    static constexpr int kRangeMode = 1;      // material only

    // Opens the thickness dialog modally on a material with a caption and mode; answers IDOK or IDCANCEL.
    using MaterialEditor =
        std::function<int(QWidget* parent, Compound& material, const char* caption, int mode)>;

    // setting: the ion to start with (read now; not owned). energyLoss, range: the session's calculator
    // materials, copied now and written back by Quit (not owned).
    TCalculDlg(QWidget* parent, Session& session, Creglage& setting, Compound& energyLoss, Compound& range,
               MaterialEditor editMaterial);
    ~TCalculDlg() override;

    const GoodiesModel& Model() const { return m_model; }

    // The printout of the dialog ("Calculation", portrait, the upper-left quarter of the page) and what it
    // draws: the value cells, the labels and the frames.
    std::unique_ptr<Printout> MakePrintout();
    void PaintForPrint(Canvas& dc);

protected:
    // The session whose options, data and line the dialog reads (the base needs less).
    Session& session() const { return m_session; }
    void SetupWindow() override;
    // Enter: the entry is checked again, which recalculates or clears; the dialog stays open.
    void CmOk() override;
    // Quit: the materials go back to the session, then the dialog closes.
    void CmCancel() override;
    void BeforeReadCells() override { Recalculate(); }
    void AfterReadCells() override { ClearResults(); }

private:
    void buildControls();
    void Recalculate();
    void ClearResults();
    void AfterChanged();
    void CmEnergyLossMaterial();
    void CmRangeMaterial();
    void CmPrint();
    void showTexts();

    Session& m_session;   // not owned
    GoodiesModel m_model;
    Compound& m_globalEnergyLoss; // not owned
    Compound& m_globalRange;      // not owned
    MaterialEditor m_editMaterial;
    bool m_ready = false;
    bool m_closed = false;
    QComboBox* m_after = nullptr; // children
    QComboBox* m_tofStart = nullptr;
    QComboBox* m_tofStop = nullptr;
    std::vector<int> m_labelIds;
};

} // namespace zefo
