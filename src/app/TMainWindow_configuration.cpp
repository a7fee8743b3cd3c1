// The main window's configuration and option-file commands: load, save and view a configuration (.zcn) or
// an option file (.zopt), the loads of the default files at start, and the file names the degrader and
// RF-separator dialogs ask the main window for.
#include "app/TMainWindow.h"

#include "app/document_names.h"
#include "base/file_support.h"
#include "base/missing_value.h"
#include "options/options_in_force.h"
#include "options/s_paths.h"
#include "platform/AtomicFile.h"
#include "platform/stored_path.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "settings/DocumentText.h"
#include "settings/document_reader.h"
#include "settings/document_writer.h"
#include "settings/ui/document_progress.h"
#include "views/ui/TListWin.h"

#include <filesystem>

namespace zefo {

namespace {

constexpr int kConfigurationRecord = 1;
constexpr int kOptionRecord = 2;
constexpr int kDegraderProfileRecord = 3;
constexpr int kCustomShapeRecord = 4;
constexpr int kCommentsDialog = 1011;

constexpr const char* kConfigurationOpenFilter =
    "ZEFO++ Configurations (*.zcn)|*.zcn|ZEFO Configurations (*.zcf)|*.zcf|All files (*.*)|*.*";
constexpr const char* kConfigurationSaveFilter = "ZEFO++ Configurations (*.zcn)|*.zcn";
constexpr const char* kOptionOpenFilter = "ZEFO++ Options (*.zopt)|*.zopt|ZEFO Options (*.opt)|*.opt|All files (*.*)|*.*";
constexpr const char* kOptionSaveFilter = "ZEFO++ Options (*.zopt)|*.zopt";
constexpr const char* kConfigurationTooOldText =
    "ZEFO++ doesn't support old\nZEFO version files!\nSorry.. Try to use the ZEFO \"classic\" code";

std::string fullPath(std::string name, const std::string& folder)
{
    MakeFullPath(name, folder);
    return name;
}

// The name as the settings file and documents keep it: relative to folder when it lies inside it.
std::string shortName(std::string name, const std::string& folder)
{
    RemovePathPrefix(name, folder);
    return name;
}

std::string withReason(const std::string& text, const std::string& reason)
{
    return reason.empty() ? text : text + "\n\n" + reason;
}

bool canOpen(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(ResolveStoredPath(path), ec);
}

} // namespace

void TMainWindow::CmLoadConfiguration()
{
    if (AskSaveChanges() == IDCANCEL)
        return;
    if (loadingDefaultConfiguration) {
        loadingDefaultConfiguration = false;
        configurationFile = m_session.options.paths.defaultConfiguration;
    } else {
        const std::optional<ChosenFile> chosen =
            runFileDialog(kConfigurationRecord, "Load configuration", kConfigurationOpenFilter, false);
        if (!chosen)
            return;
        configurationFile = chosen->path;
    }
    OpenConfigurationFile();
}

void TMainWindow::OpenConfigurationFile()
{
    Session& s = m_session;
    s_paths& paths = s.options.paths;
    const std::string path = fullPath(configurationFile, paths.folderConfig);
    configurationFile = path;

    Result<DocumentText> loaded = DocumentText::Load(ResolveStoredPath(path));
    if (!loaded) {
        MessageBox(path, withReason("Can't open file!", loaded.error.message), MB_ICONSTOP);
        return;
    }
    DocumentText& file = *loaded.value;
    // The version decides before anything changes: a refused file leaves the line and the fragments.
    const s_version version = FileVersionOf(file);
    int result = kMissingValue;
    std::string reason;
    if (version.major >= 4) {
        result = readFileOfVersion(file, filekind::kConfiguration, version, reason);
        if (result == kNoConverter)
            return;
    } else if (version.major >= 0) {
        MessageBox(path, kConfigurationTooOldText, MB_ICONSTOP);
        return;
    } else {
        reason = file.VersionLineProblem();
    }
    if (result < 0) {
        MessageBox("This is not ZEFO's file!", withReason(path, reason), MB_ICONSTOP);
        PlaySoundFile("blin.wav", 1);
        return;
    }

    configurationFile = shortName(path, paths.folderConfig);
    s.options.currentConfigurationName = configurationFile;
    paths.configurationName = StripPathAndExtension(configurationFile, 0);
    refreshAfterRead();
    RefreshChart();
    refreshStatusBar();

    if ((version.major == 4 || version.major == 5) && askConvertToCurrentFormat())
        CmSaveConfiguration();
}

void TMainWindow::CmSaveConfiguration()
{
    Session& s = m_session;
    s_paths& paths = s.options.paths;
    (void)OpenRegisteredDialog(kCommentsDialog, 0, false);   // its answer does not matter

    FileDialogData& data = fileDialogs[kConfigurationRecord].data;
    std::string proposed = configurationFile;
    RemoveExtension(proposed);
    SplitFileNameAndFolder(paths.folderConfig, proposed, data);
    const std::optional<ChosenFile> chosen =
        runFileDialog(kConfigurationRecord, "Save configuration", kConfigurationSaveFilter, true);
    if (!chosen)
        return;
    const std::string path = fullPath(chosen->path, paths.folderConfig);

    // The file is written whole beside the old one and takes its place only then.
    AtomicFile probe(ResolveStoredPath(path));
    if (!probe.open()) {
        MessageBox(path, withReason("Can't open configuration file!", probe.reason()), MB_ICONSTOP);
        return;
    }
    probe.discard();
    DocumentFileContext context = documentContext();
    const Result<int> written = WriteDocumentFile(context, ResolveStoredPath(path).string(), filekind::kConfiguration);
    if (!written || *written.value < 0) {
        // The configuration in memory keeps the name of the file it last came from or went to.
        MessageBox(path, withReason("Writing Error!", written.error.message), MB_ICONSTOP);
        return;
    }
    configurationFile = shortName(path, paths.folderConfig);
    s.options.currentConfigurationName = configurationFile;
    paths.configurationName = StripPathAndExtension(configurationFile, 0);
    UpdateMenuTexts();
}

void TMainWindow::CmViewConfiguration()
{
    const std::optional<ChosenFile> chosen =
        runFileDialog(kConfigurationRecord, "View configuration", kConfigurationOpenFilter, false);
    if (!chosen)
        return;
    const s_paths& paths = m_session.options.paths;
    const std::string path = fullPath(chosen->path, paths.folderConfig);
    (new TListWin(this, ResolveStoredPath(path).string().c_str(), 1, m_session.options.paths.folderFiles))
        ->Create();
    // The next configuration save proposes the file viewed.
    configurationFile = shortName(path, paths.folderConfig);
}

void TMainWindow::CmLoadOptions()
{
    Session& s = m_session;
    s_paths& paths = s.options.paths;
    const bool atStart = loadingDefaultOptions;
    if (atStart) {
        optionFile = paths.defaultOptionFile;
    } else {
        const std::optional<ChosenFile> chosen =
            runFileDialog(kOptionRecord, "Load options", kOptionOpenFilter, false);
        if (!chosen)
            return;
        optionFile = chosen->path;
    }
    const std::string path = fullPath(optionFile, paths.folderOptions);

    if (canOpen(path)) {
        if (m_files.readOptionFile) {
            const Result<OptionFileRead> read = m_files.readOptionFile(s, path);
            if (!read) {
                // A file that is no option file changes no option.
                loadingDefaultOptions = false;
                MessageBox(path, read.error.message, MB_ICONSTOP);
                return;
            }
            // The rest of the file is taken; the values it could not hold are said.
            if (!read.value->refused.empty())
                MessageBox(path, RefusedValuesText("Values of the option file that were not taken:", read.value->refused),
                           MB_ICONWARNING);
        }
        optionFile = shortName(path, paths.folderOptions);
        s.options.currentOptionFileName = optionFile;
        paths.optionName = StripPathAndExtension(optionFile, 0);
        if (atStart)
            loadingDefaultOptions = false;
        else
            CmClearRates();   // the models changed
        UpdateMenuTexts();
        RefreshChart();
        refreshStatusBar();
        return;
    }

    // At the very first start the default option file is made without a word.
    if (!paths.settingsAbsent)
        MessageBox("Can't open file!", path, MB_ICONSTOP);
    if (!atStart)
        return;
    loadingDefaultOptions = false;
    paths.defaultOptionFile = paths.folderOptions + "/default.zopt";
    optionFile = paths.defaultOptionFile;
    if (m_files.writeSettingsFile) {
        if (const Result<std::filesystem::path> settings = m_files.writeSettingsFile(s); !settings)
            MessageBox("Error!", settings.error.message, MB_ICONSTOP);
    }
    std::error_code ec;
    std::filesystem::create_directories(ResolveStoredPath(paths.folderOptions), ec);
    const Result<int> written =
        m_files.writeOptionFile ? m_files.writeOptionFile(s, optionFile.c_str(), true) : Result<int>::success(0);
    if (!written) {
        MessageBox("The file has NOT been created", withReason(optionFile, written.error.message),
                   MB_ICONINFORMATION);
        return;
    }
    if (!paths.settingsAbsent)
        MessageBox("The file has been created", optionFile, MB_ICONINFORMATION);
    optionFile = shortName(optionFile, paths.folderOptions);
    s.options.currentOptionFileName = optionFile;
    paths.optionName = StripPathAndExtension(optionFile, 0);
}

void TMainWindow::CmSaveOptions()
{
    Session& s = m_session;
    s_paths& paths = s.options.paths;
    FileDialogData& data = fileDialogs[kOptionRecord].data;
    std::string proposed = optionFile;
    RemoveExtension(proposed);
    SplitFileNameAndFolder(paths.folderOptions, proposed, data);
    const std::optional<ChosenFile> chosen = runFileDialog(kOptionRecord, "Save options", kOptionSaveFilter, true);
    if (!chosen)
        return;
    if (m_files.writeOptionFile) {
        const Result<int> written = m_files.writeOptionFile(s, chosen->path.c_str(), true);
        if (!written) {
            // The options keep the name of the file they last came from or went to.
            MessageBox(chosen->path, withReason("Writing Error!", written.error.message), MB_ICONSTOP);
            return;
        }
    }
    optionFile = shortName(chosen->path, paths.folderOptions);
    s.options.currentOptionFileName = optionFile;
    paths.optionName = StripPathAndExtension(optionFile, 0);
    UpdateMenuTexts();
}

void TMainWindow::CmViewOptions()
{
    const std::optional<ChosenFile> chosen = runFileDialog(kOptionRecord, "View options", kOptionOpenFilter, false);
    if (!chosen)
        return;
    const std::string path = fullPath(chosen->path, m_session.options.paths.folderOptions);
    (new TListWin(this, ResolveStoredPath(path).string().c_str(), 1, m_session.options.paths.folderFiles))
        ->Create();
}

void TMainWindow::chooseDegraderFile(int record, bool save, std::string& name, bool& chosenFlag)
{
    chosenFlag = false;
    const std::string caption = record == kDegraderProfileRecord ? "Degrader profile" : "Custom shape degrader";
    FileDialogRecord& r = fileDialogs[static_cast<std::size_t>(record)];
    const std::optional<ChosenFile> chosen = runFileDialog(record, caption, r.data.filter, save);
    if (!chosen)
        return;
    name = chosen->path;
    chosenFlag = true;
}

void TMainWindow::CmOpenProfileName()
{
    s_paths& paths = m_session.options.paths;
    chooseDegraderFile(kDegraderProfileRecord, false, paths.degraderProfileFile, paths.degraderProfileChosen);
}

void TMainWindow::CmSaveProfileName()
{
    s_paths& paths = m_session.options.paths;
    chooseDegraderFile(kDegraderProfileRecord, true, paths.degraderProfileFile, paths.degraderProfileChosen);
}

void TMainWindow::CmOpenCustomShapeName()
{
    s_paths& paths = m_session.options.paths;
    chooseDegraderFile(kCustomShapeRecord, false, paths.customShapeFile, paths.customShapeChosen);
}

void TMainWindow::CmSaveCustomShapeName()
{
    s_paths& paths = m_session.options.paths;
    chooseDegraderFile(kCustomShapeRecord, true, paths.customShapeFile, paths.customShapeChosen);
}

void TMainWindow::CmSetRfOptimizationLogName()
{
    if (!documentUnnamed)
        m_session.options.paths.rfOptimisationLog = RfOptimizationLogName(documentName);
}

} // namespace zefo
