#pragma once
// "Levmar minimization settings": the iteration limit and the five options of the minimiser that the
// optics fit runs with, the bounds switch and the example of the test bench, whose four sample runs
// ("Run minimzation") are shown in four text windows. The values take effect at once; Cancel puts back
// those the dialog started with, OK with "Make default" marks the option group for saving.
#include "platform/ui/Dialog.h"

#include "analysis/levmar_settings.h"

#include <QPointer>

#include <string>
#include <vector>

namespace zefo {

struct Options;
class TListWin;

class TOpticFitSettingsDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11056;
    static constexpr int kIterations = 3001, kBounds = 3004, kFirstOption = 3010, kExample = 3002;
    static constexpr int kRunSamples = 3003, kMakeDefault = 10519, kWebPage = 9;

    // options: the option record whose "Levmar" values it edits (not owned); resultsFolder: where the
    // sample logs go; webPage: the minimiser library's page (empty: none published).
    TOpticFitSettingsDlg(QWidget* parent, Options& options, std::string resultsFolder, std::string webPage,
                         int resourceId = kResource);
    ~TOpticFitSettingsDlg() override;

    // The sample-log windows opened by the last run (those still open).
    std::vector<TListWin*> SampleWindows() const;

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void readControls();
    void runSamples();

    Options& m_options;
    std::string m_resultsFolder;
    std::string m_webPage;
    LevmarOptionValues m_kept;
    std::vector<QPointer<TListWin>> m_sampleWindows;
};

} // namespace zefo
