// The main window's document commands: open, save, view, the results files, appending blocks of another
// file, and the save question that every path away from a modified document asks first.
#include "app/TMainWindow.h"

#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"
#include "platform/ui/MainMenu.h"
#include "app/TFrame.h"
#include "transport/transport_in_force.h"
#include "views/ui/TMyRecentFiles.h"
#include "app/document_names.h"
#include "base/missing_value.h"
#include "beamline/BeamLine.h"
#include "nucdata/Creglage.h"
#include "options/mechanism_mask.h"
#include "options/s_paths.h"
#include "platform/AtomicFile.h"
#include "platform/stored_path.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "settings/DocumentText.h"
#include "settings/old_format_file.h"
#include "settings/document_reader.h"
#include "settings/document_writer.h"
#include "settings/ui/TAppendDlg.h"
#include "settings/ui/document_progress.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "views/ui/TListWin.h"
#include "views/ui/TShowSetup.h"

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace zefo {

namespace {

constexpr int kCmOpen = 24332;
constexpr int kCmAppendBlocks = 28332;
constexpr int kCmSave = 24333;
constexpr int kCmSaveAs = 24334;
constexpr int kCmViewDocument = 24335;
constexpr int kCmMakeResults = 24350;    // 24350-24352: modes 0-2
constexpr int kCmViewResults = 24355;    // 24355-24357
constexpr int kCmPrintResults = 24358;   // 24358-24360
constexpr int kCmPreviousArea = 18872;
constexpr int kResultModes = 3;

constexpr int kDocumentRecord = 0;
// Documents from this version on are checked for fragments made in materials; older ones are offered a
// recalculation.
constexpr int kMaterialFragmentsVersion = 904000;
constexpr int kFirstMaterialMechanism = 9;   // mechanisms 9 and up: fragments of a secondary target

constexpr const char* kOpenFilter = "ZEFO++ files (*.zpp)|*.zpp|ZEFO files (*.zuv)|*.zuv|All files (*.*)|*.*";
constexpr const char* kSaveFilter = "ZEFO++ files (*.zpp)|*.zpp";
constexpr const char* kAppendFilter = "ZEFO++ files (*.zpp)|*.zpp|ZEFO++ Configurations (*.zcn)|*.zcn|";

constexpr const char* kCantOpenFile = "Can't open file!";
constexpr const char* kNotZefoFile = "This is not Zefo's file!";
constexpr const char* kTooOldText =
    "ZEFO++ doesn't support old\nZEFO version (2&&3) files!\nSorry.. Try to use the ZEFO \"classic\" code";
constexpr const char* kMaterialFragmentsText =
    "This file contains fragments\n\rproduced in materials(wedges).\n\rThey won't be plotted until\n\r"
    "new transmission calculations\n\rare performed.\n\r";
constexpr const char* kOldVersionText = "This file has been\n\rcreated by the old\n\rversion of the code";
constexpr const char* kResultsCaption = "Can't open transmission result file!";

// The file as the dialogs and the stored names give it, found on disk without regard to letter case.
std::filesystem::path onDisk(const std::string& name) { return ResolveStoredPath(name); }

// A message's text with the reason below it (nothing added for an empty reason).
std::string withReason(const std::string& text, const std::string& reason)
{
    return reason.empty() ? text : text + "\n\n" + reason;
}

// A folder the user does not save documents in: one the system does not let this user write, or one
// inside an installed program folder, which the program never writes whatever its permissions say.
bool cannotSaveIn(const std::string& folder, const s_paths& paths)
{
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return true;
    if (!paths.programFolderInstalled || paths.programFolder.empty())
        return false;
    std::error_code error;
    std::string program = std::filesystem::weakly_canonical(paths.programFolder, error).string();
    std::string inside = std::filesystem::weakly_canonical(folder, error).string();
    if (error)
        return false;
    program += program.ends_with('/') ? "" : "/";
    inside += inside.ends_with('/') ? "" : "/";
    return inside.starts_with(program);
}

} // namespace

void TMainWindow::buildDocumentCommands(CommandTable& table)
{
    table.on(kCmOpen, this, &TMainWindow::CmOpen)
        .on(kCmAppendBlocks, this, &TMainWindow::CmAppendBlocks)
        .on(kCmSave, this, &TMainWindow::CmSave)
        .on(kCmSaveAs, this, &TMainWindow::CmSaveAs)
        .on(kCmViewDocument, this, &TMainWindow::CmViewDocument)
        .onRange(kCmMakeResults, kCmMakeResults + kResultModes - 1,
                 [this](int id) { MakeResultsFile(id - kCmMakeResults); })
        .onRange(kCmViewResults, kCmViewResults + kResultModes - 1, this, &TMainWindow::CmViewResults)
        .onRange(kCmPrintResults, kCmPrintResults + kResultModes - 1, this, &TMainWindow::CmPrintResults)
        .on(19020, this, &TMainWindow::CmLoadConfiguration)
        .on(19021, this, &TMainWindow::CmSaveConfiguration)
        .on(19022, this, &TMainWindow::CmViewConfiguration)
        .on(14260, this, &TMainWindow::CmLoadOptions)
        .on(14261, this, &TMainWindow::CmSaveOptions)
        .on(14262, this, &TMainWindow::CmViewOptions)
        .on(19025, this, &TMainWindow::CmOpenProfileName)
        .on(19026, this, &TMainWindow::CmSaveProfileName)
        .on(19037, this, &TMainWindow::CmOpenCustomShapeName)
        .on(19038, this, &TMainWindow::CmSaveCustomShapeName)
        .on(19058, this, &TMainWindow::CmSetRfOptimizationLogName);
}

std::optional<ChosenFile> TMainWindow::runFileDialog(int record, const std::string& caption,
                                                     const std::string& filter, bool save)
{
    FileDialogRecord& r = fileDialogs[static_cast<std::size_t>(record)];
    r.data.filter = filter;
    std::optional<ChosenFile> chosen =
        save ? SaveFileDialog(this, caption, r.data) : OpenFileDialog(this, caption, r.data);
    // The record keeps the last name and folder for the next time.
    if (chosen)
        SplitFileNameAndFolder(r.data.initialDir, chosen->path, r.data);
    return chosen;
}

void TMainWindow::rememberRecentDocument(const std::string& fileName)
{
    if (!recentFiles)
        return;
    // A list that cannot be kept only shows fewer files; the document itself is safe.
    (void)recentFiles->SaveMenuChoice(fileName);
    if (MainMenu* menu = mainMenu())
        recentFiles->RebuildMenu(*menu);
}

DocumentFileContext TMainWindow::documentContext()
{
    DocumentFileContext context = MainWindowDocumentContext(m_session, this, [this] { refreshAfterRead(); });
    if (documentClock)
        context.clock = documentClock;
    return context;
}

int TMainWindow::readFileOfVersion(DocumentText& file, int fileKind, const s_version& version, std::string& reason)
{
    m_dialogs.Close(kPhysicalCalculator);
    if (version.major < 6)
        return ReadOldFormatFile(file, fileKind, version.major);
    DocumentFileContext context = documentContext();
    const Result<int> read = ReadDocumentFile(context, file, fileKind, version.Number(), true);
    reason = read.error.message;
    tellRefusedValues(file.name(), context.refusedValues);
    return read ? *read.value : read.error.code;
}

void TMainWindow::tellRefusedValues(const std::string& fileName, const std::vector<std::string>& refused)
{
    if (!refused.empty())
        MessageBox(fileName, RefusedValuesText("Values of the file that were not taken (the rest is read):", refused),
                   MB_ICONWARNING);
}

void TMainWindow::refreshAfterRead()
{
    RefreshViews();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

int TMainWindow::AskSaveChanges()
{
    // Yes saves under a chosen name and asks again: a cancelled save dialog brings the question back, a
    // save that went through clears the flag and ends the loop.
    while (m_session.windows.DocumentModifiedFlag) {
        const int answer =
            MessageBox("\"ZEFO++\" -  Attention!", "Save changes in file?", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != IDYES)
            return answer;
        CmSaveAs();
    }
    return IDNO;
}

bool TMainWindow::WriteRecoveryCopy()
{
    if (!m_session.windows.DocumentModifiedFlag)
        return false;
    const std::string& userFolder = m_session.options.paths.userFolder;
    std::error_code ec;
    std::filesystem::create_directories(RecoveryFolder(userFolder), ec);
    const std::filesystem::path copy = NewRecoveryCopyPath(userFolder);
    DocumentFileContext context = documentContext();
    const Result<int> written = WriteDocumentFile(context, copy.string(), filekind::kDocument);
    if (!written || *written.value < 0)
        return false;
    return WriteFileAtomically(RecoveryNameFile(copy), documentUnnamed ? std::string() : documentName);
}

void TMainWindow::OfferRecoveryCopy()
{
    const std::optional<std::filesystem::path> copy = NewestRecoveryCopy(m_session.options.paths.userFolder);
    if (!copy)
        return;
    std::string original;
    if (Result<DocumentText> name = DocumentText::Load(RecoveryNameFile(*copy)); name && name.value->LineCount() > 0)
        original = std::string(name.value->Line(0));
    const std::string text = "The program was ended while the document\n" +
                             (original.empty() ? std::string("[Noname]") : original) +
                             "\nhad unsaved changes. They were kept in\n" + copy->string() +
                             "\n\nOpen them now?\n(Yes opens them as the changed document, No deletes the copy, "
                             "Cancel keeps it for the next start.)";
    const int answer = MessageBox("\"ZEFO++\" -  Unsaved work", text, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return;
    if (answer == IDYES) {
        documentName = copy->string();
        documentUnnamed = false;
        m_session.options.paths.recentDocumentFlag = true;   // the copy is no recent file of the user's
        OpenDocumentFile();
        if (m_loadedDocumentName != copy->string())
            return;   // not read (the reader said why): the copy stays
        documentName = original;
        documentUnnamed = original.empty();
        m_loadedDocumentName = documentName;
        m_loadedDocumentUnnamed = documentUnnamed;
        m_session.windows.DocumentModifiedFlag = true;
        SetTitle();
    }
    std::error_code ec;
    std::filesystem::remove(RecoveryNameFile(*copy), ec);
    std::filesystem::remove(*copy, ec);
}

void TMainWindow::OpenRecentDocument(const std::string& fileName)
{
    documentName = fileName;
    documentUnnamed = false;
    m_session.options.paths.recentDocumentFlag = true;
    OpenDocumentFile();
}

void TMainWindow::CmOpen()
{
    if (AskSaveChanges() == IDCANCEL)
        return;
    const std::optional<ChosenFile> chosen = runFileDialog(kDocumentRecord, "Open", kOpenFilter, false);
    if (!chosen)
        return;
    documentName = chosen->path;
    StoreFolderOfPath(documentName);
    OpenDocumentFile();
}

void TMainWindow::OpenDocumentFile()
{
    Session& s = m_session;
    s_paths& paths = s.options.paths;
    const std::string name = documentName;
    // A file that is refused leaves the document as it was, under the name it had.
    const auto refuse = [&] {
        documentName = m_loadedDocumentName;
        documentUnnamed = m_loadedDocumentUnnamed;
        paths.recentDocumentFlag = false;
        SetTitle();
    };

    Result<DocumentText> loaded = DocumentText::Load(onDisk(name));
    if (!loaded) {
        MessageBox(name, withReason(kCantOpenFile, loaded.error.message), MB_ICONSTOP);
        refuse();
        return;
    }
    DocumentText& file = *loaded.value;
    // The version decides before anything changes: a refused file leaves the calculated fragments too.
    const s_version version = FileVersionOf(file);
    int result = kMissingValue;
    std::string reason;
    if (version.major >= 4) {
        result = readFileOfVersion(file, filekind::kDocument, version, reason);
        if (result == kNoConverter) {
            refuse();
            return;
        }
    } else if (version.major >= 0) {
        MessageBox(name, kTooOldText, MB_ICONSTOP);
    } else {
        reason = file.VersionLineProblem();
    }
    if (result < 0) {
        MessageBox(kNotZefoFile, withReason(name, reason), MB_ICONSTOP);
        refuse();
        return;
    }

    if (!paths.recentDocumentFlag)
        rememberRecentDocument(name);
    paths.recentDocumentFlag = false;
    documentUnnamed = false;
    s.windows.DocumentModifiedFlag = false;
    m_loadedDocumentName = name;
    m_loadedDocumentUnnamed = false;

    const CalculatedFragmentStore* store = s.calculation.fragmentStore.get();
    if (store && store->Top() >= 0) {
        if (version.Number() >= kMaterialFragmentsVersion) {
            const bool madeInMaterials =
                std::any_of(store->fragments.begin(), store->fragments.end(), [](const auto& fragment) {
                    return fragment->GetMechanism() >= kFirstMaterialMechanism;
                });
            if (madeInMaterials &&
                MessageBox("Clear all calculations???", kMaterialFragmentsText, MB_YESNO | MB_ICONQUESTION) == IDYES)
                CmClearRates();
        } else if (MessageBox("Repeat calculations???", kOldVersionText, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // The rectangle of every stored nucleus is calculated again by the previous-area command.
            WindowFlags::AreaCorner upper{0, 0};
            WindowFlags::AreaCorner lower{1000, 1000};
            for (const auto& fragment : store->fragments) {
                upper = {std::max(upper.Z, fragment->GetZ()), std::max(upper.N, fragment->GetN())};
                lower = {std::min(lower.Z, fragment->GetZ()), std::min(lower.N, fragment->GetN())};
            }
            s.windows.previousArea = {upper, lower};
            CmClearRates();
            WaitMs(1000);
            PostCommand(this, kCmPreviousArea);
        }
    }
    RebuildIsomerStore(CalculationContextOf(s));
    LineSetup& setup = s.lineSetup;
    if (setup.secondFragment && setup.settingFragment)
        setup.secondFragment->Assign(*setup.settingFragment);

    const s_option& option = s.options.option;
    if (option.Display_CheckCfgFiles)
        CheckReferencedFile(paths.userFolder + "config", s.options.currentConfigurationName, 0);
    if (option.Display_CheckOptFiles)
        CheckReferencedFile(paths.userFolder + "options", s.options.currentOptionFileName, 1);

    paths.configurationName = StripPathAndExtension(s.options.currentConfigurationName, 0);
    paths.optionName = StripPathAndExtension(s.options.currentOptionFileName, 0);
    if (m_setupPanel)
        SendCommand(m_setupPanel, TShowSetup::kCmRefresh);
    EnsureCurrentMechanismSelected(s.options);
    SelectAbrasionFissionRegionsInUse(s.options);
    RefreshChart();
    SetTitle();
    if (paths.commentText.size() < 2)
        paths.commentText = "***";
    refreshStatusBar();

    if (version.major == 4 || version.major == 5) {
        if (askConvertToCurrentFormat())
            CmSaveAs();
    }
}

bool TMainWindow::askConvertToCurrentFormat()
{
    return MessageBox("This is \"classic\" ZEFO file", "Do you want to convert the\n\rfile into ZEFO++ format ???",
                      MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES;
}

int TMainWindow::ReadOldFormatFile(DocumentText& file, int fileKind, int major)
{
    DocumentFileContext context = documentContext();
    const int mode = fileKind == filekind::kConfiguration ? oldformat::kConfiguration : oldformat::kDocument;
    const Result<int> read = zefo::ReadOldFormatFile(context, file, mode, major);
    if (read)
        return *read.value;
    // Refused before anything changed: the caller keeps the program as it was.
    MessageBox("This is not ZEFO's file!", file.name() + "\n" + read.error.message, MB_ICONSTOP);
    return kNoConverter;
}

void TMainWindow::CmSave()
{
    // A document where the user cannot save (the installation's samples) is saved as a new one.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(onDisk(documentName), error).parent_path();
    const bool readOnly = !documentUnnamed && !error && cannotSaveIn(folder.string(), m_session.options.paths);
    if ((documentUnnamed || readOnly) && !AskDocumentFileName())
        return;
    const std::string path = documentName;
    Session& s = m_session;
    // The file is written whole beside the old one and put in its place only then; a folder that takes no
    // new file is said at once.
    AtomicFile probe(onDisk(path));
    if (!probe.open()) {
        MessageBox(path, withReason("Can't open ZEFO file!", probe.reason()), MB_ICONSTOP);
        SetTitle();
        return;
    }
    probe.discard();
    DocumentFileContext context = documentContext();
    const Result<int> written = WriteDocumentFile(context, onDisk(path).string(), filekind::kDocument);
    if (!written || *written.value < 0) {
        MessageBox(path, withReason("Writing Error!", written.error.message), MB_ICONSTOP);
    } else {
        documentUnnamed = false;
        s.windows.DocumentModifiedFlag = false;
        m_loadedDocumentName = path;
        m_loadedDocumentUnnamed = false;
    }
    SetTitle();
}

void TMainWindow::CmSaveAs()
{
    if (AskDocumentFileName())
        CmSave();
}

bool TMainWindow::AskDocumentFileName()
{
    FileDialogData& data = fileDialogs[kDocumentRecord].data;
    if (!documentName.empty()) {
        // The folder of the document as it was read (a name from the command line is relative to the folder
        // the program started in), not a folder relative to where the dialog was last.
        std::error_code error;
        const std::filesystem::path read = std::filesystem::absolute(onDisk(documentName), error);
        SplitFileNameAndFolder(data.initialDir, error ? documentName : read.string(), data);
        RemoveExtension(data.fileName);
        // A document opened where the user cannot save (the installation's samples) is saved in the
        // user folder's "files" (not the last folder a file command used: opening made it this one).
        if (cannotSaveIn(data.initialDir, m_session.options.paths))
            data.initialDir = m_session.options.paths.userFolder + "files";
    }
    const std::optional<ChosenFile> chosen = runFileDialog(kDocumentRecord, "Save As", kSaveFilter, true);
    if (!chosen)
        return false;
    documentName = chosen->path;
    documentUnnamed = false;
    if (!m_session.options.paths.recentDocumentFlag)
        rememberRecentDocument(documentName);
    StoreFolderOfPath(documentName);
    return true;
}

std::string TMainWindow::GetDocumentName() const { return documentUnnamed ? std::string("noname") : documentName; }

void TMainWindow::CmViewDocument()
{
    if (documentUnnamed) {
        MessageBox("It's necessary to Save a Config-File before!", "Can't open a result file!", MB_ICONSTOP);
        return;
    }
    (new TListWin(this, onDisk(documentName).string().c_str(), 1, m_session.options.paths.folderFiles))
        ->Create();
}

void TMainWindow::MakeResultsFile(int mode)
{
    if (documentUnnamed) {
        MessageBox(kResultsCaption, "It's necessary to Save the File before!", MB_ICONSTOP);
        CmSaveAs();
        if (documentUnnamed)
            return;
    }
    // A results file that was not made leaves no name behind, so that View and Print never show an old one.
    resultsFile.clear();
    const std::string name = ResultsFileName(documentName);
    AtomicFile out(onDisk(name));
    if (!out.open()) {
        MessageBox(name, withReason(kResultsCaption, out.reason()), MB_ICONSTOP);
        return;
    }
    if (!WriteCalculationResultsReport(out.handle(), documentName, mode)) {
        out.discard();
        return;
    }
    if (!out.commit()) {
        MessageBox(name, withReason(kResultsCaption, out.error()), MB_ICONSTOP);
        return;
    }
    resultsFile = name;
}

void TMainWindow::CmViewResults(int id)
{
    MakeResultsFile(id - kCmViewResults);
    if (resultsFile.empty() || resultsFile.starts_with("ERROR"))
        return;
    (new TListWin(this, onDisk(resultsFile).string().c_str(), 1, m_session.options.paths.folderFiles))
        ->Create();
}

void TMainWindow::CmPrintResults(int id)
{
    MakeResultsFile(id - kCmPrintResults);
    if (resultsFile.empty() || resultsFile.starts_with("ERROR"))
        return;
    auto* list = new TListWin(this, onDisk(resultsFile).string().c_str(), 1,
                              m_session.options.paths.folderFiles);
    list->Create();
    list->CmPrint();
    list->close();
}

void TMainWindow::CmAppendBlocks()
{
    const std::optional<ChosenFile> chosen =
        runFileDialog(kDocumentRecord, "Append blocks from file", kAppendFilter, false);
    if (!chosen)
        return;
    const std::string& name = chosen->path;
    Result<DocumentText> loaded = DocumentText::Load(onDisk(name));
    if (!loaded) {
        MessageBox(name, withReason(kCantOpenFile, loaded.error.message), MB_ICONSTOP);
        return;
    }
    DocumentText& file = *loaded.value;
    const s_version version = FileVersionOf(file);
    if (version.major < 0) {
        MessageBox(kNotZefoFile, withReason(name, file.VersionLineProblem()), MB_ICONSTOP);
        return;
    }
    if (version.major <= 5) {
        MessageBox(name, "ZEFO++ cannot append blocks\nfrom old versions of the code!\nSorry.. ", MB_ICONSTOP);
        return;
    }
    BeamLine* line = m_session.lineSetup.line.get();
    if (!line)
        return;
    BLOCK* insertAfter = nullptr;
    TAppendDlg dialog(this, insertAfter, *line);
    if (dialog.Execute() != IDOK)
        return;
    m_dialogs.Close(kPhysicalCalculator);
    DocumentFileContext context = documentContext();
    const Result<int> appended = AppendBlocksFromFile(context, file, insertAfter, version.Number());
    tellRefusedValues(name, context.refusedValues);
    if (appended && *appended.value >= 0)
        m_session.windows.DocumentModifiedFlag = true;
    else
        MessageBox(name, withReason("ZEFO++ didn't append blocks\nbecause ... No blocks!", appended.error.message),
                   MB_ICONSTOP);
}

void TMainWindow::CheckReferencedFile(const std::string& folder, const std::string& name, int kind)
{
    std::string path = name;
    if (path != "???") {
        if (path.find(':') == std::string::npos)
            MakeFullPath(path, folder);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(onDisk(path), ec)) {
            MessageBox(path,
                       kind == 0 ? "Configuration file indicated in the ZUV-file is absent!"
                                 : "Option file indicated in the ZUV-file is absent!",
                       MB_ICONSTOP);
            path = "???";
        }
    }
    if (path != "???")
        return;
    if (kind == 1)
        MessageBox("Load an option file now and save after ZUV-file", "Option file name is absent in the ZUV-file!",
                   MB_ICONSTOP);
    else
        MessageBox("Load a configuration file now and save afte the ZUV-file",
                   "Configuration file name is absent in the ZUV-file!", MB_ICONSTOP);
}

} // namespace zefo
