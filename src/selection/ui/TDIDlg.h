#pragma once
// The "Isomer Database" dialog: the isomeric gamma rays of one nucleus from the isomer table, stepping
// through them, the table and by Z and N, and rewriting, appending and deleting records
// (selection/IsomerDatabaseModel.h holds the rules). Closing after a change rebuilds the isomeric states of
// the calculated fragments.
#include "platform/ui/Dialog.h"
#include "selection/IsomerDatabaseModel.h"

namespace zefo {

class Creglage;
struct s_paths;

class TDIDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1542;
    static constexpr int kCmChooseNucleus = 209, kHelpTopic = 18909;
    static constexpr const char* kFieldListFileName = "zefo_isomer.lst";

    // data: the isomer table; paths: the user folder (field list) and program folder (help); current: the
    // current fragment, shown first and set before a Find. None owned. rebuild and deleter: see the model.
    TDIDlg(QWidget* parent, NuclearData& data, const s_paths& paths, Creglage& current,
           std::function<void()> rebuild = {}, IsomerDatabaseModel::DeleteRecord deleter = nullptr,
           int resourceId = kResource);
    ~TDIDlg() override;

    const IsomerDatabaseModel& model() const { return m_model; }

    void CmFind();
    void CmDeleteRecord();
    void CmAddRecord();
    void CmShowStructure();
    void CmHelp();
    bool EvCommand(int id, int notify) override;

protected:
    void SetupWindow() override;
    void CmCancel() override;   // Quit: the isomeric states are rebuilt after changes

private:
    void apply();
    template <class F>
    void run(F&& step)
    {
        step();
        apply();
    }

    NuclearData& m_data;
    const s_paths& m_paths;
    Creglage& m_current;
    IsomerDatabaseModel m_model;
};

} // namespace zefo
