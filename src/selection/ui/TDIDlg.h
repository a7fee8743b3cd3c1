#pragma once
// The "Isomer Database" dialog: the isomeric gamma rays of one nucleus from the isomer table, stepping
// through them, the table and by Z and N, and rewriting, appending and deleting records
// (selection/IsomerDatabaseModel.h holds the rules). Closing after a change rebuilds the isomeric states of
// the calculated fragments.
#include "selection/IsomerDatabaseModel.h"
#include "selection/ui/DatabaseDlg.h"

namespace zefo {

class Creglage;
struct s_paths;

class TDIDlg : public DatabaseDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1542;
    static constexpr int kHelpTopic = 18909;
    static constexpr const char* kFieldListFileName = "zefo_isomer.lst";

    // data: the isomer table; paths: the user folder (field list) and program folder (help); current: the
    // current fragment, shown first and set before a Find. None owned. rebuild and deleter: see the model.
    TDIDlg(QWidget* parent, NuclearData& data, const s_paths& paths, Creglage& current,
           std::function<void()> rebuild = {}, IsomerDatabaseModel::DeleteRecord deleter = nullptr,
           int resourceId = kResource);
    ~TDIDlg() override;

    const IsomerDatabaseModel& model() const { return m_model; }

    void CmDeleteRecord();
    void CmShowStructure();
    void CmHelp();

protected:
    void SetupWindow() override;
    void CmCancel() override;   // Quit: the isomeric states are rebuilt after changes

    void takeStep(DatabaseStep step) override { TakeDatabaseStep(m_model, step); }
    const std::map<int, DatabaseControl>& controlStates() const override { return m_model.controls(); }
    const Celement& shownNucleus() const override { return m_model.nucleus(); }
    void showNucleusOf(const Celement& nucleus) override { m_model.ShowNucleusOf(nucleus); }
    void cellEdited(int id, const std::string& text) override { m_model.SetCellText(id, text); }
    void apply() override;   // and the button captions the model gives

private:
    IsomerDatabaseModel m_model;
};

} // namespace zefo
