// The main window's text reports: the results report of the document, the listings of the line's optics
// and the debug table of the last calculation. The text is built by the report builders; the windows here
// only show it.
#include "app/TMainWindow.h"

#include "beamline/BeamLine.h"
#include "beamline/line_reversal.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclear_data_in_force.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/fragment_values.h"
#include "transport/transport_in_force.h"
#include "views/optics_listings.h"
#include "views/results_report.h"
#include "views/ui/TListWin.h"

#include <QCoreApplication>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace zefo {

namespace {

std::tm reportTime(const std::function<TimeStamp()>& clock)
{
    std::tm now{};
    if (clock) {
        const TimeStamp stamp = clock();
        now.tm_year = stamp.year - 1900;
        now.tm_mon = stamp.month - 1;
        now.tm_mday = stamp.day;
        now.tm_hour = stamp.hour;
        now.tm_min = stamp.minute;
        now.tm_sec = stamp.second;
        return now;
    }
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &now);
    return now;
}

} // namespace

bool TMainWindow::WriteCalculationResultsReport(std::FILE* file, const std::string& name, int mode)
{
    CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
    SortCalculatedFragments(store, m_session.options.option.rigidityBlockCount());
    ResultsReportHeader header;
    header.documentName = name;
    header.configuration = m_session.options.currentConfigurationName;
    header.optionsFile = m_session.options.currentOptionFileName;
    header.title = m_session.options.paths.commentText;
    header.now = reportTime(documentClock);

    UserHooks& hooks = Hooks();
    ResultsReportServices services;
    services.physLine = [this](s_physline_request& request) { m_session.lineSetup.line->CalculatePhysLine(request); };
    services.halfLife_s = [](const Celement& nucleus) {
        double error = 0.0;
        return HalfLifeFromDatabase(nucleus, error, nullptr);
    };
    services.progress = [&hooks](int percent) { hooks.progressSetPercent(percent); };
    services.cancelled = [&hooks] { return hooks.checkEscapeBreak(); };

    hooks.progressStart("Calculation results");
    const std::optional<std::string> text = MakeCalculationResultsReport(
        header, m_session.options, *m_session.lineSetup.line, store, mode, services);
    hooks.progressStop();
    if (!text)
        return false;   // ESC: the previous results file stays as it was
    // A short write leaves the stream's error set: committing the file then reports it.
    std::fwrite(text->data(), 1, text->size(), file);
    return true;
}

} // namespace zefo

namespace zefo {

namespace {

constexpr int kCmFirstOrderMatrices = 18881;
constexpr int kCmOpticsSettingsTable = 28880;
constexpr int kCmOpticsFastEditing = 28881;
constexpr int kFastEditingDialog = 29550;
constexpr int kCmOpticsFit = 19905;
constexpr int kOpticsFitDialog = 11055;
constexpr int kCmDebugInformation = 11853;
constexpr int kCmReverseTurnAround = 30482;
constexpr int kCmReverseGoBackwards = 30483;

// The listing's window; saves start in saveFolder.
void showListing(QWidget* parent, const std::string& saveFolder, const char* caption,
                 const std::vector<std::string>& lines, bool maximised)
{
    auto* list = new TListWin(parent, nullptr, 0, saveFolder);
    list->Create();
    list->SetCaption(caption);
    for (const std::string& line : lines)
        list->AddLine(line.empty() ? std::string(" ") : line);
    if (maximised)
        list->showMaximized();
    list->UpdateMetrics();
}

} // namespace

void TMainWindow::addReportCommands(CommandTable& table)
{
    table.on(kCmFirstOrderMatrices, this, &TMainWindow::CmFirstOrderMatrices)
        .on(kCmOpticsSettingsTable, this, &TMainWindow::CmOpticsSettingsTable)
        // Every optical block in one list; the dialog tells the main window (26277) when it closes.
        .on(kCmOpticsFastEditing, [this] { OpenRegisteredDialog(kFastEditingDialog, 0, true); })
        // The optics fit runs modally; it refreshes the set-up panel itself after a fit or a restore.
        .on(kCmOpticsFit, [this] { OpenRegisteredDialog(kOpticsFitDialog, 0, true); })
        .on(kCmDebugInformation, this, &TMainWindow::CmDebugInformation)
        .on(kCmReverseTurnAround, this, &TMainWindow::CmReverseTurnAround)
        .on(kCmReverseGoBackwards, this, &TMainWindow::CmReverseGoBackwards);
}

void TMainWindow::CmFirstOrderMatrices()
{
    showListing(this, m_session.options.paths.folderFiles, "First order matrix elements",
                FirstOrderMatrixListing(*m_session.lineSetup.line, GetDocumentName()), false);
}

void TMainWindow::CmOpticsSettingsTable()
{
    showListing(this, m_session.options.paths.folderFiles, "Quads & Dipoles settings",
                OpticsSettingsListing(*m_session.lineSetup.line, GetDocumentName()), true);
}

void TMainWindow::CmDebugInformation()
{
    showListing(this, m_session.options.paths.folderFiles, "Debug Information (for last calculation)",
                DebugInformationListing(*m_session.lineSetup.line), true);
}

void TMainWindow::CreateReverseConfiguration(int mode)
{
    BeamLine& line = *m_session.lineSetup.line;
    // The reversed line is a new document: where it goes is asked before the line turns, so that Cancel
    // leaves the user's line and document exactly as they were. (Asked afterwards, a Cancel would leave
    // the line turned around, its Faraday cup, reaction and target gone, without a word.)
    const bool reverses = ConfigurationReverses(line);
    if (reverses) {
        const std::string kept = documentName;
        documentName = ReversedDocumentName(documentName, mode);
        if (!AskDocumentFileName()) {
            documentName = kept;
            return;
        }
    }
    const LineReversal reversal = ReverseConfiguration(line, m_session.options, mode);
    if (reversal.reversed) {
        m_session.options.scheme.angle = reversal.schemeAngle_deg;
        m_session.options.option.Mechanism_Reaction = reversal.mechanism;
        // A shown scheme is closed and opened again to draw with its turned angle.
        EvCommand(kCmToggleScheme);
        EvCommand(kCmToggleScheme);
    }
    m_session.windows.DocumentModifiedFlag = true;
    RefreshViews();
    if (!reverses)
        return;
    // What the refresh posted (the emptied results among it) belongs to the reversed document: done
    // before it is saved, so that the saved document is not marked changed again.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    CmSave();
}

} // namespace zefo
