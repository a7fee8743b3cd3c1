#pragma once
// "Choose a Plot Type" of the nuclear-data maps and chains (masses, fission barriers, half-lives): one data
// set, or the difference between two, a decay-mode filter, and for maps the colour scale taken from the
// program's values or from an outside table of nuclides (ISO and ISOLIST files).
#include "dialogs/plotoptions/ui/TPlotCS2Dlg.h"
#include "options/s_paths.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

struct FileDialogData;

class TPlotCS2DB_Dlg : public TPlotCS2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18333;
    static constexpr int kExtrapolated = 7032;
    static constexpr int kDataSetGroup = 7294, kOneDataSet = 7290, kDifference = 7291;
    static constexpr int kFirstList = 7292, kSecondList = 7293, kDecayFilter = 7164;
    static constexpr int kSourceGroup = 7220, kInternalSource = 7221, kOutsideSource = 7222;
    static constexpr int kIsoFile = 7223, kIsolistFile = 7224, kIsoLabel = 7225, kIsolistLabel = 7226;
    // Words of the range record.
    static constexpr int kDifferenceWord = 4, kFirstWord = 5, kSecondWord = 6, kCheckWord = 7, kFilterWord = 8,
                         kSourceWord = 9;

    // The open dialog of the ISO and ISOLIST buttons: the full path chosen, or nothing.
    using OpenFile = std::function<std::optional<std::string>(QWidget* parent, const FileDialogData& data)>;

    // kind: 0 masses, 1 fission barriers, 2 half-lives by decay mode, 3 alpha-decay and 4 spontaneous-fission
    // half-lives. paths: its ISO and ISOLIST file names are edited (a copy, written back on OK).
    TPlotCS2DB_Dlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                   s_paths& paths,
                   int kind, int resource = kResource, OpenFile openFile = {});
    ~TPlotCS2DB_Dlg() override;

    // The entries of the two data-set lists of a kind (without "All methods").
    static std::vector<std::string> DataSetEntries(const std::string& massExcessFile, int kind, bool second);

protected:
    void SetupWindow() override;
    void SelectionChanged() override;
    void DimensionChanged() override;
    void Ok() override;
    void WriteRecords() override;
    void DataSetModeChanged();
    void UpdateAllMethodsEntries();
    void SourceChanged();
    void UpdateSourceControls();
    void ChooseIsoFile();
    void ChooseIsolistFile();

private:
    void chooseFile(std::string& name, const char* filter, const char* extension, int button);
    bool difference() const;
    s_paths& m_pathsRecord;
    s_paths m_paths;
    const int m_kind;
    OpenFile m_openFile;
};

} // namespace zefo
