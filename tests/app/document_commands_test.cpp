// The File menu's document, configuration and option-file commands as a user meets them: the program
// started in a fresh installation (the shipped data, the sample configuration in "config", the samples
// in "files/examples"), menus triggered through their actions, the real file dialogs answered as they
// show, message boxes answered by script.
#include "beamline/line_in_force.h"
#include "views/ui/TCommentsDlg.h"
#include "views/ui/TMyRecentFiles.h"
#include "app/app_fixture.h"
#include "app/document_names.h"
#include "beamline/BLOCK.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "platform/ProfileFile.h"
#include "numerics/distribution2.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/ui_test_support.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "support/painted_texts.h"
#include "resultplots/ui/TURangePlotDlg.h"
#include "settings/DocumentText.h"
#include "settings/option_keys.h"
#include "settings/ui/TAppendDlg.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "views/setup_panel_layout.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyButton.h"
#include "views/ui/TShowSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <deque>
#include <memory>
#include <sstream>

#include <sys/resource.h>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr const char* kSample = "48Ca_Be_two_dipoles";
const fs::path kExamples = ZEFO_EXAMPLES_DIR;

enum Menu { kOpen = 24332, kAppend = 28332, kSave = 24333, kSaveAs = 24334, kViewDocument = 24335 };

// A main window whose old-format converter the test decides: empty, the build's own.
class DocumentWindow : public TMainWindow {
public:
    using TMainWindow::TMainWindow;
    std::function<int(int major)> converter;
    std::vector<int> convertedMajors;
    int ReadOldFormatFile(DocumentText& file, int fileKind, int major) override
    {
        convertedMajors.push_back(major);
        return converter ? converter(major) : TMainWindow::ReadOldFormatFile(file, fileKind, major);
    }
};

class DocumentApp : public TApp {
public:
    explicit DocumentApp(AppFixture& f) : TApp(f.session), m_session(f.session)
    {
        userFolderPlaces = [&f] { return UserFolderPlaces{f.documents.string(), {}, {}}; };
    }
    DocumentWindow* window() const { return static_cast<DocumentWindow*>(MainWindow()); }

protected:
    TMainWindow* MakeMainWindow() override
    {
        auto* w = new DocumentWindow(m_session, settingsFiles);
        w->documentClock = [] { return TimeStamp{2026, 1, 15, 12, 0, 0, 0, 0.0}; };
        return w;
    }

private:
    Session& m_session;
};

struct SeenDialog {
    std::string title;
    QStringList filters;
    std::string folder;
    bool save = false;
};

// Answers the next file dialogs in turn: a path chooses that file, an empty text cancels. then: what to do
// with the modal window that follows the last of them.
void AnswerFileDialogs(std::shared_ptr<std::deque<std::string>> answers, std::shared_ptr<std::vector<SeenDialog>> seen,
                       std::function<void(QWidget*)> then = {})
{
    if (answers->empty()) {
        if (then)
            WhenModalShows(then);
        return;
    }
    WhenModalShows([answers, seen, then](QWidget* modal) {
        // A configuration's save asks for its comment first: taken as it stands.
        if (auto* comments = qobject_cast<TCommentsDlg*>(modal)) {
            AnswerFileDialogs(answers, seen, then);
            comments->accept();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "a " << modal->metaObject()->className() << " instead of a file dialog";
            modal->close();
            return;
        }
        seen->push_back({dialog->windowTitle().toStdString(), dialog->nameFilters(),
                         dialog->directory().absolutePath().toStdString(),
                         dialog->acceptMode() == QFileDialog::AcceptSave});
        const std::string answer = answers->front();
        answers->pop_front();
        AnswerFileDialogs(answers, seen, then);
        if (answer.empty()) {
            dialog->reject();
        } else {
            dialog->selectFile(QString::fromStdString(answer));
            static_cast<QDialog*>(dialog)->accept();   // QFileDialog's own accept is protected
        }
    });
}

// The program on a fresh installation. workInRoot 0 sends the user's files to the documents folder.
struct DocumentProgram {
    AppFixture f;
    std::unique_ptr<DocumentApp> app;
    std::shared_ptr<std::vector<SeenDialog>> dialogs = std::make_shared<std::vector<SeenDialog>>();
    std::vector<ScriptedUserHooks::Message> startMessages;

    explicit DocumentProgram(const std::string& programSettings = {}, bool start = true)
    {
        f.installData();
        fs::create_directories(f.program / "options");
        fs::create_directories(f.program / "config");
        fs::copy_file(kExamples / (std::string(kSample) + ".zcn"), f.program / "config" / (std::string(kSample) + ".zcn"));
        fs::create_directories(f.program / "files" / "examples");
        for (const char* ext : {".zpp", ".zcn"})
            fs::copy_file(kExamples / (kSample + std::string(ext)), f.program / "files" / "examples" / (kSample + std::string(ext)));
        if (!programSettings.empty())
            WriteFile(f.program / "zefopp.ini", programSettings);
        if (start)
            this->start();
    }
    void start()
    {
        // The end of an earlier run emptied the path record: the command line is given again.
        const char* argv[] = {"zefo"};
        RecordCommandLine(f.session.options.paths, f.programFolder(), 1, argv);
        app = std::make_unique<DocumentApp>(f);
        if (!app->InitInstance() || !QTest::qWaitForWindowExposed(frame()))
            ADD_FAILURE() << "the program did not start";
        QCoreApplication::processEvents();
        startMessages = f.hooks.messages;
        f.hooks.messages.clear();
    }
    TFrame* frame() const { return app->Frame(); }
    DocumentWindow* window() const { return app->window(); }
    Session& session() { return f.session; }
    std::vector<ScriptedUserHooks::Message>& messages() { return f.hooks.messages; }
    std::string userFolder() const { return f.session.options.paths.userFolder; }
    fs::path sample(const char* ext = ".zpp") const
    {
        return fs::path(userFolder()) / "files" / "examples" / (kSample + std::string(ext));
    }
    // Runs a menu command whose file dialogs get these answers.
    void run(int id, std::vector<std::string> answers = {})
    {
        AnswerFileDialogs(std::make_shared<std::deque<std::string>>(answers.begin(), answers.end()), dialogs);
        QAction* action = frame()->mainMenu()->action(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
        QCoreApplication::processEvents();
    }
    void send(int id, std::vector<std::string> answers = {})
    {
        AnswerFileDialogs(std::make_shared<std::deque<std::string>>(answers.begin(), answers.end()), dialogs);
        SendCommand(window(), id);
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (const auto& m : f.hooks.messages)
            out.push_back(m.caption);
        return out;
    }
    CalculatedFragmentStore& store() { return *f.session.calculation.fragmentStore; }
    std::string title() const { return frame()->windowTitle().toStdString(); }
    // The answers of the next message boxes (after those still scripted).
    void answer(std::initializer_list<int> answers)
    {
        f.hooks.answers.insert(f.hooks.answers.end(), answers.begin(), answers.end());
    }
};

void AddFragment(CalculatedFragmentStore& store, int Z, int N, int mechanism)
{
    auto entry = std::make_unique<Ccalc>(Z, N);
    entry->SetValue(Ccalc::kProductionRate, 1.0);
    entry->SetValue(Ccalc::kMechanism, mechanism);
    entry->SetValue(Ccalc::kTotalTransmission, 1.0);
    store.fragments.push_back(std::move(entry));
}

std::string WithFirstLine(const std::string& text, const std::string& first)
{
    return first + text.substr(text.find('\n'));
}

} // namespace

TEST(DocumentCommands, TheFirstStartMakesTheDefaultOptionFileWithoutABox)
{
    DocumentProgram p;
    const s_paths& paths = p.session().options.paths;
    // No box at all: the default configuration is the shipped sample, the option file is made.
    EXPECT_TRUE(p.startMessages.empty()) << p.startMessages.front().caption << ": " << p.startMessages.front().text;
    const fs::path made = p.f.program / "options" / "default.zopt";
    ProfileFile options;
    ASSERT_TRUE(options.load(made));
    for (const OptionKeySection& section : OptionFileKeySections())
        EXPECT_TRUE(options.hasSection(section.section)) << section.section;
    EXPECT_EQ(p.window()->optionFile, "default.zopt");
    EXPECT_EQ(GetPrivateProfileString("DefaultFiles", "OptionFile", "", p.f.program / "zefopp.ini"), "default.zopt");
    EXPECT_EQ(paths.configurationName, kSample);
    EXPECT_FALSE(SetupPanelInputsOf(p.session(), p.session().options.option.Mechanism_Reaction).projectileName.empty());
    EXPECT_GT(p.session().lineSetup.line->CountBlocks(), 4);

    // A later start that misses its option file says so, then makes it again.
    p.app.reset();
    fs::remove(made);
    p.start();
    ASSERT_EQ(p.startMessages.size(), 2u);
    EXPECT_EQ(p.startMessages[0].caption, "Can't open file!");
    EXPECT_EQ(p.startMessages[0].text, paths.folderOptions + "/default.zopt");
    EXPECT_EQ(p.startMessages[1].caption, "The file has been created");
    EXPECT_TRUE(fs::exists(made));
    // The load command asks for a file now.
    p.run(14260, {""});
    ASSERT_EQ(p.dialogs->size(), 1u);
    EXPECT_EQ(p.dialogs->back().filters, (QStringList{"ZEFO++ Options (*.zopt)", "ZEFO Options (*.opt)", "All files (*)"}));
    EXPECT_EQ(p.window()->optionFile, "default.zopt");
}

// A default option file that asks for distributions of ten million points no longer stops the start (it
// ran out of memory): the start keeps the count in force and says which value it did not take.
TEST(DocumentCommands, AnOptionFileBeyondItsLimitsIsToldAtStart)
{
    DocumentProgram p;
    const fs::path made = p.f.program / "options" / "default.zopt";
    ProfileFile options;
    ASSERT_TRUE(options.load(made));
    options.setString("Distribution", "NPsimple", "10000000");
    ASSERT_TRUE(options.save(made));
    p.app.reset();
    p.start();
    ASSERT_EQ(p.startMessages.size(), 1u);
    EXPECT_EQ(p.startMessages[0].caption, p.session().options.paths.folderOptions + "/default.zopt");
    EXPECT_EQ(p.startMessages[0].text, "Values of the option file that were not taken:\n[Distribution] \"NPsimple\" = "
                                       "10000000: at most 100000 points of a distribution are accepted; the value in "
                                       "force (64) is kept.");
    EXPECT_EQ(p.session().options.CurrentDistributionPoints, 64);
}

TEST(DocumentCommands, TheSampleOpensAndSavesAgainByteForByte)
{
    DocumentProgram p;
    p.run(kOpen, {p.sample().string()});
    ASSERT_TRUE(p.messages().empty()) << p.messages().front().caption << ": " << p.messages().front().text;
    ASSERT_EQ(p.dialogs->size(), 1u);
    EXPECT_EQ(p.dialogs->at(0).filters,
              (QStringList{"ZEFO++ files (*.zpp)", "ZEFO files (*.zuv)", "All files (*)"}));
    EXPECT_EQ(p.title(), " Z E F O ++  [" + p.sample().string() + "][*]");
    EXPECT_EQ(p.window()->GetDocumentName(), p.sample().string());
    EXPECT_FALSE(p.session().windows.DocumentModifiedFlag);
    EXPECT_EQ(p.session().options.paths.commentText, "48Ca on Be, two-dipole separator");

    // The set-up panel lists the sample's blocks, and shows them.
    const std::string beam =
        SetupPanelInputsOf(p.session(), p.session().options.option.Mechanism_Reaction).projectileName;
    EXPECT_NE(beam.find("48Ca"), std::string::npos) << beam;
    const int listed = 1 + p.session().lineSetup.line->CountBlocks();
    TShowSetup* panel = p.window()->setupPanel();
    const QImage shot = Screenshot(*panel, "document-open-setup-panel");
    const int rowHeight = 16;
    int inkedRows = 0;
    for (int y = 6; y + rowHeight < shot.height(); y += rowHeight)
        inkedRows += InkIn(shot, QRect(6, y, shot.width() - 12, rowHeight), QColor(255, 255, 240)) > 10 ? 1 : 0;
    EXPECT_GE(inkedRows, listed * 2 / 3);

    // Save As into another folder, open that, save again: the same bytes.
    const fs::path copy = p.f.root / "mine.zpp";
    p.run(kSaveAs, {(p.f.root / "mine").string()});
    EXPECT_TRUE(p.dialogs->back().save);
    EXPECT_EQ(p.dialogs->back().filters, QStringList{"ZEFO++ files (*.zpp)"});
    ASSERT_TRUE(fs::exists(copy));
    const std::string first = ReadFile(copy);
    p.run(kOpen, {copy.string()});
    p.run(kSave);
    EXPECT_EQ(ReadFile(copy), first);
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(p.title(), " Z E F O ++  [" + copy.string() + "][*]");

    // Both are in the recent-files list, newest first, above the exit item.
    QMenu* file = TMyRecentFiles::ListMenu(*p.frame()->mainMenu());
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QStringList texts;
    for (QAction* a : file->actions())
        texts << a->text();
    const int exit = static_cast<int>(texts.indexOf("E&xit\tAlt+F4"));
    ASSERT_GE(exit, 3);
    EXPECT_EQ(texts[exit - 3], QString::fromStdString("&1 " + copy.string()));
    EXPECT_EQ(texts[exit - 2], QString::fromStdString("&2 " + p.sample().string()));
    EXPECT_TRUE(file->actions()[exit - 1]->isSeparator());

    // The recent entry opens again (the save question first: nothing to save).
    p.run(TMyRecentFiles::kFirstCommand + 1);
    EXPECT_EQ(p.window()->documentName, p.sample().string());
    EXPECT_TRUE(p.messages().empty());
}

// A document deep in the user's folders (a path of more than 200 characters) keeps its file name in the
// title bar and on the date line of a plot window: the folders between give up characters for "...", the
// start of the path stays.
TEST(DocumentCommands, ALongPathKeepsTheFileNameInTheTitleAndTheDateLine)
{
    DocumentProgram p;
    fs::path folder = p.f.root;
    for (const char* part : {"experiments_at_the_fragment_separator_campaign_2026", "run_plan_48Ca_on_beryllium_targets",
                             "settings_for_the_neutron_rich_sulphur_isotopes", "second_week_with_the_two_dipole_line"})
        folder /= part;
    fs::create_directories(folder);
    const std::string name = "48Ca_Be_two_dipoles_setting_42S_final.zpp";
    const fs::path document = folder / name;
    fs::copy_file(p.sample(), document);
    ASSERT_GT(document.string().size(), 200u);
    p.run(kOpen, {document.string()});
    ASSERT_EQ(p.window()->GetDocumentName(), document.string());

    const std::string head = " Z E F O ++  [";
    const std::string kept = "/" + name + "][*]";
    const auto keepsTheName = [&](const std::string& title) {
        ASSERT_EQ(title.rfind(head, 0), 0u) << title;
        ASSERT_GE(title.size(), kept.size());
        EXPECT_EQ(title.substr(title.size() - kept.size()), kept) << title;
        const std::string shown = title.substr(head.size(), title.size() - head.size() - 4);
        EXPECT_LE(shown.size(), 200u) << shown;
        EXPECT_NE(shown.find("..."), std::string::npos) << shown;
        EXPECT_EQ(shown.substr(0, 12), document.string().substr(0, 12)) << shown;
    };
    keepsTheName(p.title());

    // A plot window's date line shows the caption with the file name whole, clear of the x-axis title.
    Session& s = p.session();
    auto* graph = new TGraph(p.window(), kGraphCurves, 1, 0, s.options, s.calculation, s.windows);
    graph->Create();
    graph->SetTitle("Transmission");
    graph->CreatePlots(1, false);
    distribution2 curve(0.0, 10.0, 20);
    for (int i = 0; i <= 20; ++i)
        curve.SetBin(i, 1.0 + i);
    const distribution2* curves[] = {&curve};
    const char* names[] = {"transmission"};
    const double weights[] = {1.0};
    graph->Plot(0)->SetFrame(0, 1000, 1000, 0, 1, 0.0, 10.0, 0.0, 25.0, false, false, false);
    graph->Plot(0)->AttachDistributions2(1, curves, names, weights, 1, true, 1, false);
    graph->Plot(0)->SetAxisTitles("Slit width (mm)", "Transmission (%)");
    PlotWindowPaint paint;
    paint.mainCaption = CaptionText(p.frame()->windowTitle());
    paint.option = &s.options.option;
    for (const QSize size : {QSize(1366, 768), QSize(700, 500)}) {
        SCOPED_TRACE(size.width());
        graph->resize(size);
        const PaintedTexts texts = PaintTexts(*graph, size, paint);
        const PaintedRun* line = texts.Find(name + "]");
        ASSERT_NE(line, nullptr) << "the date line lost the file name";
        EXPECT_EQ(line->text.rfind(" Z E F O ++  [", 0), 0u) << line->text;
        EXPECT_EQ(Describe(texts.Outside(QRect(QPoint(0, 0), size))), "");
        EXPECT_EQ(Describe(texts.Overlaps()), "");
    }
    graph->close();
}

TEST(DocumentCommands, TheSaveQuestionOnOpenAndOnExit)
{
    struct Row {
        int answer;
        bool saved;        // the document went to the Save As file
        bool opened;       // the open dialog came and the other file was read
    };
    const Row rows[] = {{IDYES, true, true}, {IDNO, false, true}, {IDCANCEL, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        DocumentProgram p;
        p.run(kOpen, {p.sample().string()});
        p.session().windows.DocumentModifiedFlag = true;
        const fs::path saved = p.f.root / "kept.zpp";
        p.dialogs->clear();
        p.answer({row.answer});
        std::vector<std::string> answers;
        if (row.saved)
            answers.push_back(saved.string());
        const fs::path notes = p.f.root / "notes.txt";
        WriteFile(notes, "some notes\n");
        if (row.opened)
            answers.push_back(notes.string());   // not a document: refused, nothing changes
        p.run(kOpen, answers);
        ASSERT_GE(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].caption, "\"ZEFO++\" -  Attention!");
        EXPECT_EQ(p.messages()[0].text, "Save changes in file?");
        EXPECT_EQ(p.messages()[0].style, MB_YESNOCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(fs::exists(saved), row.saved);
        EXPECT_EQ(p.dialogs->size(), answers.size());
        EXPECT_EQ(p.session().windows.DocumentModifiedFlag, row.answer != IDYES);

        // On exit: Cancel keeps the program; Yes (Save As cancelled) asks again.
        p.session().windows.DocumentModifiedFlag = true;
        p.messages().clear();
        p.answer({IDCANCEL});
        EXPECT_FALSE(p.frame()->close());
        EXPECT_TRUE(p.frame()->isVisible());
        p.messages().clear();
        p.answer({IDYES, IDNO});
        AnswerFileDialogs(std::make_shared<std::deque<std::string>>(std::deque<std::string>{""}), p.dialogs);
        EXPECT_TRUE(p.frame()->close());
        EXPECT_EQ(p.captions(), (std::vector<std::string>{"\"ZEFO++\" -  Attention!", "\"ZEFO++\" -  Attention!"}));
    }
}

// An old-generation file the converter cannot read is refused with the reason, and nothing changes.
TEST(DocumentCommands, AnOldFileTheConverterRefusesChangesNothing)
{
    DocumentProgram p;
    p.run(kOpen, {p.sample().string()});
    AddFragment(p.store(), 20, 28, 0);
    const int blocks = p.session().lineSetup.line->CountBlocks();
    const fs::path file = p.f.root / "old.zuv";
    WriteFile(file, "Version 5.2.1\r\nnothing of an old document here\r\n");
    p.answer({IDNO});
    p.run(kOpen, {file.string()});
    ASSERT_EQ(p.captions(), std::vector<std::string>{"This is not ZEFO's file!"});
    EXPECT_EQ(p.messages()[0].text.rfind(file.string(), 0), 0u) << p.messages()[0].text;
    EXPECT_GT(p.messages()[0].text.size(), file.string().size() + 5) << "the reason is given";
    EXPECT_EQ(p.window()->documentName, p.sample().string());
    EXPECT_EQ(p.store().Top(), 0);
    EXPECT_EQ(p.session().lineSetup.line->CountBlocks(), blocks);
}

TEST(DocumentCommands, TheVersionLineDecidesWhoReadsTheFile)
{
    struct Row {
        const char* what;
        std::string firstLine;
        bool converter;                    // the scripted converter reads it
        std::vector<std::string> captions; // "<file>" for the file's path
        bool read;                         // the name and store changed
    };
    const Row rows[] = {
        {"older generation, converted", "Version 5.2.1", true, {"This is \"classic\" ZEFO file"}, true},
        {"older generation, the program's converter", "Version 5.2.1", false, {"This is \"classic\" ZEFO file"}, true},
        {"too old", "Version 3.0", false, {"<file>", "This is not Zefo's file!"}, false},
        {"no version line", "Title of some text", false, {"This is not Zefo's file!"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DocumentProgram p;
        p.run(kOpen, {p.sample().string()});
        AddFragment(p.store(), 20, 28, 0);
        const int blocks = p.session().lineSetup.line->CountBlocks();
        const fs::path file = p.f.root / "other.zpp";
        WriteFile(file, WithFirstLine(ReadFile(p.sample()), row.firstLine));
        // A converter replaces the whole calculation state, as the reader does.
        p.window()->converter = [&p](int) {
            p.store().fragments.clear();
            return 1;
        };
        if (!row.converter)
            p.window()->converter = nullptr;
        p.answer({IDNO});
        p.run(kOpen, {file.string()});
        std::vector<std::string> expected = row.captions;
        for (std::string& c : expected)
            if (c == "<file>")
                c = file.string();
        EXPECT_EQ(p.captions(), expected);
        EXPECT_EQ(p.window()->convertedMajors, (row.firstLine == "Version 5.2.1" ? std::vector<int>{5} : std::vector<int>{}));
        if (row.firstLine == "Version 3.0") {
            EXPECT_EQ(p.messages()[0].text, "ZEFO++ doesn't support old\nZEFO version (2&&3) files!\nSorry.. Try to use "
                                            "the ZEFO \"classic\" code");
        }
        if (!row.read) {
            // The document, its name and the calculated fragments stay.
            EXPECT_EQ(p.window()->documentName, p.sample().string());
            EXPECT_EQ(p.title(), " Z E F O ++  [" + p.sample().string() + "][*]");
            EXPECT_EQ(p.store().Top(), 0);
            EXPECT_EQ(p.session().lineSetup.line->CountBlocks(), blocks);
        } else {
            EXPECT_EQ(p.window()->documentName, file.string());
        }
    }

    // The convert question's Yes runs Save As.
    DocumentProgram p;
    const fs::path file = p.f.root / "classic.zpp";
    WriteFile(file, WithFirstLine(ReadFile(p.sample()), "Version 4.1"));
    p.window()->converter = [](int) { return 1; };
    p.answer({IDYES});
    p.run(kOpen, {file.string(), (p.f.root / "converted").string()});
    EXPECT_TRUE(fs::exists(p.f.root / "converted.zpp"));
    EXPECT_EQ(p.window()->documentName, (p.f.root / "converted.zpp").string());
}

TEST(DocumentCommands, ADamagedDocumentChangesNothing)
{
    DocumentProgram p;
    p.run(kOpen, {p.sample().string()});
    AddFragment(p.store(), 20, 28, 0);
    const int blocks = p.session().lineSetup.line->CountBlocks();
    std::string text = ReadFile(p.sample());
    text.replace(text.find("[OpticsBeam]"), 12, "[OpticsBeam");   // a header without its bracket
    const fs::path damaged = p.f.root / "damaged.zpp";
    WriteFile(damaged, text);
    p.run(kOpen, {damaged.string()});
    ASSERT_EQ(p.captions(), std::vector<std::string>{"This is not Zefo's file!"});
    EXPECT_NE(p.messages()[0].text.find(damaged.string()), std::string::npos);
    EXPECT_GT(p.messages()[0].text.size(), damaged.string().size());   // with the reader's reason
    EXPECT_EQ(p.window()->documentName, p.sample().string());
    EXPECT_EQ(p.session().lineSetup.line->CountBlocks(), blocks);
    EXPECT_EQ(p.store().Top(), 0);

    // Save now writes the document it has, under its own name, not over the damaged file.
    p.run(kSave);
    EXPECT_EQ(ReadFile(damaged), text);
}

// A document with a value no field can hold opens with the rest of its values; one warning lists what was
// not taken with its line and key. A file whose first line is no version line says why it is refused.
TEST(DocumentCommands, ValuesNotTakenAreListedAndTheDocumentOpens)
{
    DocumentProgram p;
    std::string text = ReadFile(p.sample());
    const std::size_t energy = text.find("Energy = 140");
    ASSERT_NE(energy, std::string::npos);
    text.replace(energy, 12, "Energy = nan");
    const fs::path file = p.f.root / "nan.zpp";
    WriteFile(file, text);
    p.run(kOpen, {file.string()});
    ASSERT_EQ(p.captions(), std::vector<std::string>{file.string()});
    EXPECT_EQ(p.messages()[0].style & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_TRUE(p.messages()[0].text.starts_with("Values of the file that were not taken (the rest is read):\nline "))
        << p.messages()[0].text;
    EXPECT_NE(p.messages()[0].text.find(", [settings] \"Energy\": \"nan\" is not a finite number; the value in force "
                                        "is kept."),
              std::string::npos)
        << p.messages()[0].text;
    EXPECT_EQ(p.window()->documentName, file.string());

    const fs::path utf16 = p.f.root / "unicode.zpp";
    std::string wide = "\xFF\xFE";
    for (const char c : std::string("Version 10.1.71\r\n"))
        wide += std::string(1, c) + '\0';
    WriteFile(utf16, wide);
    p.messages().clear();
    p.run(kOpen, {utf16.string()});
    ASSERT_EQ(p.captions(), std::vector<std::string>{"This is not Zefo's file!"});
    EXPECT_NE(p.messages()[0].text.find("UTF-16"), std::string::npos) << p.messages()[0].text;
    EXPECT_EQ(p.window()->documentName, file.string());
}

TEST(DocumentCommands, AnOldDocumentWithFragmentsOffersTheRecalculation)
{
    DocumentProgram p;
    p.run(kOpen, {p.sample().string()});
    AddFragment(p.store(), 16, 26, 0);
    AddFragment(p.store(), 18, 30, 0);
    const fs::path current = p.f.root / "calc.zpp";
    p.run(kSaveAs, {current.string()});
    const fs::path old = p.f.root / "old.zpp";
    WriteFile(old, WithFirstLine(ReadFile(current), "Version 9.3.9"));

    // The current version asks nothing.
    p.run(kOpen, {current.string()});
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(p.store().Top(), 1);

    p.answer({IDNO});
    p.run(kOpen, {old.string()});
    ASSERT_EQ(p.captions(), std::vector<std::string>{"Repeat calculations???"});
    EXPECT_EQ(p.messages()[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(p.store().Top(), 1);

    // Yes: the rectangle of the stored nuclei is calculated again.
    p.messages().clear();
    p.answer({IDYES});
    p.run(kOpen, {old.string()});
    const auto& area = p.session().windows.previousArea;
    EXPECT_EQ(area[0].Z, 18);
    EXPECT_EQ(area[0].N, 30);
    EXPECT_EQ(area[1].Z, 16);
    EXPECT_EQ(area[1].N, 26);
    // The sample line is tuned: the store now holds the nuclei of that rectangle that pass, calculated anew
    // (more than the two stored by hand), and none outside it.
    EXPECT_GT(p.store().Top(), 1);
    for (int i = 0; i <= p.store().Top(); ++i) {
        const Ccalc& entry = p.store().Entry(i);
        EXPECT_TRUE(entry.GetZ() >= 16 && entry.GetZ() <= 18 && entry.GetN() >= 26 && entry.GetN() <= 30)
            << entry.GetZ() << " " << entry.GetN();
    }

    // Fragments made in materials: the question to clear them.
    p.answer({IDNO});   // the cleared rates are not to be saved
    p.run(kOpen, {current.string()});
    p.messages().clear();
    AddFragment(p.store(), 16, 26, 9);
    p.run(kSave);
    p.answer({IDNO});
    p.run(kOpen, {current.string()});
    EXPECT_EQ(p.captions(), std::vector<std::string>{"Clear all calculations???"});
}

TEST(DocumentCommands, ResultsFilesNeedANamedDocument)
{
    DocumentProgram p;
    p.run(24350, {""});
    ASSERT_EQ(p.captions(), std::vector<std::string>{"Can't open transmission result file!"});
    EXPECT_EQ(p.messages()[0].text, "It's necessary to Save the File before!");
    ASSERT_EQ(p.dialogs->size(), 1u);
    EXPECT_TRUE(p.dialogs->at(0).save);
    EXPECT_TRUE(p.window()->resultsFile.empty());
    EXPECT_TRUE(p.window()->documentUnnamed);
    // The saved text cannot be viewed either.
    p.messages().clear();
    p.run(kViewDocument);
    EXPECT_EQ(p.captions(), std::vector<std::string>{"It's necessary to Save a Config-File before!"});

    // Named: the results go beside it.
    p.messages().clear();
    p.run(kSaveAs, {(p.f.root / "run").string()});
    p.run(24351);
    EXPECT_TRUE(p.messages().empty());
    EXPECT_TRUE(fs::exists(p.f.root / "run.res"));
    EXPECT_EQ(p.window()->resultsFile, (p.f.root / "run.res").string());
    // View opens the document's text.
    p.run(kViewDocument);
    auto* list = p.window()->findChild<TListWin*>();
    ASSERT_NE(list, nullptr);
    const std::string text = ReadFile(p.f.root / "run.zpp");
    EXPECT_EQ(list->lines().count(), static_cast<int>(std::count(text.begin(), text.end(), '\n')));
}

TEST(DocumentCommands, ResultsViewShowsTheReportFileAndAFailedWriteKeepsTheOldOne)
{
    DocumentProgram p;
    p.run(kOpen, {p.sample().string()});
    AddFragment(p.store(), 18, 26, 0);
    AddFragment(p.store(), 20, 26, 0);
    p.run(kSaveAs, {(p.f.root / "run").string()});
    p.messages().clear();
    p.run(24355);   // Results > View: makes the report of every kind, then shows it
    EXPECT_TRUE(p.messages().empty()) << p.messages().front().text;
    const fs::path res = p.f.root / "run.res";
    const std::string text = ReadFile(res);
    EXPECT_TRUE(text.starts_with("                    ZEFO++ calculations     Version 10.1.71\n"));
    EXPECT_NE(text.find("Transmission and Rate calculations"), std::string::npos);
    // The store is listed, and left, in its sorted order: the heavier element first.
    EXPECT_LT(text.find("| 46Ca|"), text.find("| 44Ar|")) << text;
    EXPECT_EQ(p.store().Entry(0).GetZ(), 20);
    EXPECT_EQ(p.f.hooks.progressCaptions, std::vector<std::string>{"Calculation results"});
    EXPECT_EQ(p.f.hooks.progressStops, 1);
    auto* list = p.window()->findChild<TListWin*>();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> fileLines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        fileLines.push_back(line);
    EXPECT_EQ(list->lines().lines(), fileLines);
    // The window draws the report: ink in the band of its first line, none far below the last one.
    list->resize(800, 300);
    const QImage shot = Screenshot(*list->viewport(), "results-report-window");
    const QColor background = list->palette().color(QPalette::Base);
    const int lineHeight = list->scroller().yUnit;
    ASSERT_GT(lineHeight, 0);
    EXPECT_GT(InkIn(shot, QRect(0, 0, 600, lineHeight), background), 100);

    // A write that fails (the file-size limit stops it after a few bytes) is reported and the old report
    // stays whole.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    p.run(24351);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, res.string());
    EXPECT_TRUE(p.messages()[0].text.starts_with("Can't open transmission result file!")) << p.messages()[0].text;
    EXPECT_EQ(ReadFile(res), text);
    EXPECT_TRUE(p.window()->resultsFile.empty());

    // ESC during the report: nothing is said and the old report stays.
    p.messages().clear();
    p.f.hooks.escapeAtPoll = p.f.hooks.escapePolls + 1;
    p.run(24352);
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(ReadFile(res), text);
}

TEST(DocumentCommands, AReversedLineIsSavedUnderItsNewNameAndReadsBack)
{
    DocumentProgram p;
    p.run(kOpen, {p.sample().string()});
    p.run(kSaveAs, {(p.f.root / "run").string()});
    p.messages().clear();
    p.dialogs->clear();

    // Go backwards: the save dialog opens in the document's folder; the reversed line goes to the new name.
    const fs::path backwards = p.f.root / "run_Creverse.zpp";
    p.run(30483, {backwards.string()});
    EXPECT_TRUE(p.messages().empty()) << p.messages().front().text;
    ASSERT_EQ(p.dialogs->size(), 1u);
    EXPECT_TRUE(p.dialogs->at(0).save);
    EXPECT_EQ(fs::path(p.dialogs->at(0).folder), p.f.root);
    EXPECT_EQ(p.window()->documentName, backwards.string());
    EXPECT_FALSE(p.session().windows.DocumentModifiedFlag);
    std::vector<std::string> reversed;
    for (BLOCK* b = p.session().lineSetup.line->head(); b; b = b->GetNext())
        reversed.emplace_back(b->GetName());
    ASSERT_GE(reversed.size(), 3u);
    EXPECT_EQ(reversed[2], "tuning");

    // Turn around after that: the name carries the turn-around suffix alone.
    const fs::path turned = p.f.root / "run_Zreverse.zpp";
    p.run(30482, {turned.string()});
    EXPECT_EQ(p.window()->documentName, turned.string());
    ASSERT_TRUE(fs::exists(turned));

    // The first reversed file reads back through the document reader with the reversed line.
    p.run(kOpen, {backwards.string()});
    EXPECT_TRUE(p.messages().empty()) << p.messages().front().text;
    std::vector<std::string> read;
    for (BLOCK* b = p.session().lineSetup.line->head(); b; b = b->GetNext())
        read.emplace_back(b->GetName());
    EXPECT_EQ(read, reversed);
    EXPECT_EQ(p.session().options.option.Mechanism_Reaction, 0);
}

TEST(DocumentNames, ResultsAndLogFilesBesideTheDocument)
{
    const std::pair<const char*, const char*> results[] = {
        {"run", "run.res"},
        {"/data/run.zpp", "/data/run.res"},
        {"/data/v1.2/run", "/data/v1.2/run.res"},   // a '.' of the folder does not count
        {"C:\\runs\\x.y.zpp", "C:\\runs\\x.y.res"},
    };
    for (const auto& [document, expected] : results)
        EXPECT_EQ(ResultsFileName(document), expected) << document;
    EXPECT_EQ(RfOptimizationLogName("C:\\runs\\x.zpp"), "x_RFopt.fit");
    EXPECT_EQ(RfOptimizationLogName("/home/ann/x.zpp"), "x_RFopt.fit");
}

TEST(DocumentCommands, FileNamesForOtherDialogs)
{
    DocumentProgram p;
    s_paths& paths = p.session().options.paths;
    // 19058: an unnamed document leaves the log's name.
    p.send(19058);
    EXPECT_EQ(paths.rfOptimisationLog, "RF_optimization.fit");
    p.run(kSaveAs, {(p.f.root / "x").string()});
    p.send(19058);
    EXPECT_EQ(paths.rfOptimisationLog, "x_RFopt.fit");

    // The degrader files: a cancelled dialog clears the answer flag and keeps the name.
    fs::create_directories(p.userFolder() + "degrader");
    const fs::path profile = fs::path(p.userFolder()) / "degrader" / "wedge.degra";
    WriteFile(profile, "0 1\n");
    p.dialogs->clear();
    p.send(19025, {profile.string()});
    EXPECT_TRUE(paths.degraderProfileChosen);
    EXPECT_EQ(paths.degraderProfileFile, profile.string());
    ASSERT_EQ(p.dialogs->size(), 1u);
    EXPECT_EQ(p.dialogs->at(0).filters,
              (QStringList{"Degrader profiles (*.degra)", "Custom shape degrader (*.custom)"}));
    p.send(19026, {""});
    EXPECT_FALSE(paths.degraderProfileChosen);
    EXPECT_EQ(paths.degraderProfileFile, profile.string());
    p.send(19038, {(fs::path(p.userFolder()) / "degrader" / "shape").string()});
    EXPECT_TRUE(paths.customShapeChosen);
    EXPECT_EQ(paths.customShapeFile, (fs::path(p.userFolder()) / "degrader" / "shape.custom").string());
    EXPECT_EQ(p.dialogs->back().filters.front(), "Custom shape degrader (*.custom)");
}

TEST(DocumentCommands, ConfigurationsLoadSaveAndView)
{
    DocumentProgram p;
    DocumentWindow* w = p.window();
    const s_paths& paths = p.session().options.paths;
    p.session().options.option.Display_sound = 1;
    // Saved in the config folder: kept as a short name; elsewhere: the full path.
    p.run(19021, {paths.folderConfig + "/mine"});
    EXPECT_EQ(w->configurationFile, "mine.zcn");
    EXPECT_EQ(p.session().options.currentConfigurationName, "mine.zcn");
    EXPECT_EQ(paths.configurationName, "mine");
    ASSERT_TRUE(fs::exists(paths.folderConfig + "/mine.zcn"));
    const fs::path outside = p.f.root / "line.zcn";
    p.run(19021, {outside.string()});
    EXPECT_EQ(w->configurationFile, outside.string());

    // Load: the save question first, then the line of the file; the fragments go.
    AddFragment(p.store(), 16, 26, 0);
    p.session().windows.DocumentModifiedFlag = true;
    p.answer({IDNO});
    p.run(19020, {paths.folderConfig + "/mine.zcn"});
    EXPECT_EQ(p.captions(), std::vector<std::string>{"\"ZEFO++\" -  Attention!"});
    EXPECT_EQ(w->configurationFile, "mine.zcn");
    EXPECT_EQ(p.store().Top(), -1);

    // A file that is no configuration: the box and the sound; nothing changes.
    p.messages().clear();
    const fs::path text = p.f.root / "notes.zcn";
    WriteFile(text, "some notes\n");
    p.answer({IDNO});   // the loaded line counts as a change
    p.run(19020, {text.string()});
    EXPECT_EQ(p.captions(), (std::vector<std::string>{"\"ZEFO++\" -  Attention!", "This is not ZEFO's file!"}));
    ASSERT_FALSE(p.f.hooks.sounds.empty());
    EXPECT_EQ(fs::path(p.f.hooks.sounds.back().path).filename(), "blin.wav");
    EXPECT_EQ(w->configurationFile, text.string());   // the name tried, as the next save proposes it
    EXPECT_EQ(paths.configurationName, "mine");

    // View shows the file and only changes the name the next save proposes.
    p.run(19022, {outside.string()});
    auto* list = w->findChild<TListWin*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name(), outside.string());
    EXPECT_EQ(w->configurationFile, outside.string());
    EXPECT_EQ(paths.configurationName, "mine");
}

TEST(DocumentCommands, AFailedOptionSaveKeepsTheOldName)
{
    DocumentProgram p({}, false);
    bool failWrites = false;
    p.app = std::make_unique<DocumentApp>(p.f);
    const auto write = p.app->settingsFiles.writeOptionFile;
    p.app->settingsFiles.writeOptionFile = [&failWrites, write](Session& s, const char* name, bool all) {
        if (failWrites)
            return Result<int>::failure(-1, "Could not write the file: no space left");
        return write(s, name, all);
    };
    ASSERT_TRUE(p.app->InitInstance());
    p.f.hooks.messages.clear();
    DocumentWindow* w = p.window();
    const s_paths& paths = p.session().options.paths;
    p.run(14261, {paths.folderOptions + "/set1"});
    EXPECT_EQ(w->optionFile, "set1.zopt");
    EXPECT_EQ(paths.optionName, "set1");
    failWrites = true;
    p.run(14261, {paths.folderOptions + "/set2"});
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_NE(p.messages()[0].text.find("no space left"), std::string::npos);
    EXPECT_EQ(w->optionFile, "set1.zopt");
    EXPECT_EQ(paths.optionName, "set1");
    failWrites = false;
    p.app.reset();   // the end writes the changed groups into set1.zopt
}

TEST(DocumentCommands, AppendingBlocksAsksWhereAndMarksTheDocument)
{
    DocumentProgram p;
    p.run(kOpen, {p.sample().string()});
    BeamLine& line = *p.session().lineSetup.line;
    const int before = line.CountBlocks();
    const int added = static_cast<int>(std::string("DWDNMMMMMMM").size());
    // The file dialog, then the append dialog: its glyph buttons, its list, a screenshot, OK.
    QImage shot;
    int listed = 0;
    std::vector<std::string> buttons;
    auto appendShows = [&](QWidget* modal) {
        auto* dialog = qobject_cast<TAppendDlg*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "no append dialog";
            modal->close();
            return;
        }
        for (auto* b : dialog->findChildren<TMyGlyphButton*>())
            buttons.push_back(b->text().toStdString());
        listed = dialog->findChild<QComboBox*>()->count();
        shot = Screenshot(*dialog, "document-append-dialog");
        QTest::mouseClick(dialog->control<TMyGlyphButton>(IDOK), Qt::LeftButton);
    };
    AnswerFileDialogs(std::make_shared<std::deque<std::string>>(std::deque<std::string>{p.sample(".zcn").string()}),
                      p.dialogs, appendShows);
    p.frame()->mainMenu()->action(kAppend)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(line.CountBlocks(), before + added);
    EXPECT_TRUE(p.session().windows.DocumentModifiedFlag);
    EXPECT_EQ(buttons, (std::vector<std::string>{"OK", "Quit"}));
    EXPECT_GT(listed, 1);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(InkIn(shot, shot.rect(), shot.pixelColor(1, 1)), 200);

    // A file without a version line, and one of an old version, append nothing.
    p.messages().clear();
    const fs::path old = p.f.root / "old.zcn";
    WriteFile(old, WithFirstLine(ReadFile(p.sample(".zcn")), "Version 5.0.1"));
    p.run(kAppend, {old.string()});
    EXPECT_EQ(p.captions(), std::vector<std::string>{old.string()});
    EXPECT_EQ(p.messages()[0].text, "ZEFO++ cannot append blocks\nfrom old versions of the code!\nSorry.. ");
    EXPECT_EQ(line.CountBlocks(), before + added);
}

// The second recent-file item of the real File menu: the save question for the changed document, then
// that file opens (or nothing, on Cancel).
TEST(RecentFiles, AnItemAsksToSaveThenOpensItsFile)
{
    struct Row {
        int answer;
        bool saved;    // the changed document went to its file
        bool opened;   // the recent file became the document
    };
    const Row rows[] = {{IDYES, true, true}, {IDNO, false, true}, {IDCANCEL, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        DocumentProgram p;
        p.run(kOpen, {p.sample().string()});
        const fs::path mine = p.f.root / "mine.zpp";
        p.run(kSaveAs, {(p.f.root / "mine").string()});
        ASSERT_EQ(p.window()->documentName, mine.string());
        p.session().windows.DocumentModifiedFlag = true;

        QMenu* file = TMyRecentFiles::ListMenu(*p.frame()->mainMenu());
        ASSERT_NE(file, nullptr);
        emit file->aboutToShow();
        const QList<QAction*> items = file->actions();
        const auto exit = items.indexOf(p.frame()->mainMenu()->action(TMyRecentFiles::kExitCommand));
        ASSERT_GE(exit, 3);
        QAction* second = items[exit - 2];
        ASSERT_EQ(second->text(), QString::fromStdString("&2 " + p.sample().string()));

        p.messages().clear();
        p.answer({row.answer});
        // Yes saves under a new name of the save dialog, which heads the list then and moves the chosen
        // file to the third place: the item still opens the file it showed.
        const fs::path kept = p.f.root / "kept.zpp";
        std::deque<std::string> names;
        if (row.saved)
            names.push_back(kept.string());
        AnswerFileDialogs(std::make_shared<std::deque<std::string>>(names), p.dialogs);
        second->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(p.captions(), std::vector<std::string>{"\"ZEFO++\" -  Attention!"});
        EXPECT_EQ(p.messages()[0].text, "Save changes in file?");
        EXPECT_EQ(fs::exists(kept), row.saved);
        EXPECT_EQ(p.window()->documentName, row.opened ? p.sample().string() : mine.string());
    }
}

// The road of a new user: the program keeps the user's files in the documents folder, the first start
// copies the installation's files there; the user opens the sample, saves it, opens the dE/dx plot.
TEST(DocumentCommands, ANewUsersFirstRoad)
{
    DocumentProgram p("[Version]\r\nWorkInROOT=0\r\n");
    EXPECT_TRUE(p.startMessages.empty()) << p.startMessages.front().caption << ": " << p.startMessages.front().text;
    EXPECT_EQ(p.userFolder(), (p.f.documents / "ZEFO").string() + "/");
    ASSERT_TRUE(fs::exists(p.sample()));
    p.run(kOpen, {p.sample().string()});
    EXPECT_EQ(p.dialogs->at(0).folder, fs::canonical(p.userFolder() + "files").string());
    const fs::path mine = fs::path(p.userFolder()) / "files" / "my_first.zpp";
    p.run(kSaveAs, {mine.string()});
    ASSERT_TRUE(fs::exists(mine));
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(p.title(), " Z E F O ++  [" + mine.string() + "][*]");

    // Utilities > Materials > dE/dx: the set-up dialog is accepted as it shows, and the plot window opens.
    const QWidgetList before = QApplication::topLevelWidgets();
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        auto* dialog = qobject_cast<TURangePlotDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(dialog->control<QPushButton>(IDOK), Qt::LeftButton);
    });
    poll->start(10);
    p.run(19030);
    QWidget* plot = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isVisible())
            plot = w;
    for (QWidget* w : p.window()->findChildren<QWidget*>())
        if (w->isWindow() && w->isVisible() && !before.contains(w))
            plot = w;
    EXPECT_NE(plot, nullptr);
    EXPECT_TRUE(p.messages().empty());
}

// The installation's sample opened as it stands (a folder the program never writes, whatever its
// permissions): Save As starts in the user's own folder of files, and Save asks where as Save As does
// (the sample stays as installed). A document of the user's own is saved beside itself as before.
TEST(DocumentCommands, SaveAsOfAnInstalledSampleStartsInTheUsersFiles)
{
    DocumentProgram p("[Version]\r\nWorkInROOT=0\r\n");
    s_paths& paths = p.session().options.paths;
    paths.programFolderInstalled = true;   // as the program finds an installation's folder
    const fs::path installed = p.f.program / "files" / "examples" / (std::string(kSample) + ".zpp");
    const fs::path mine = fs::path(p.userFolder()) / "files" / "mine";
    fs::create_directories(mine);
    const fs::path own = mine / "own.zpp";
    fs::copy_file(installed, own);
    const std::string installedText = ReadFile(installed);
    struct Row {
        const char* what;
        fs::path document;
        std::string folder;   // where Save As starts
        bool saveAsks;        // File > Save asks where
    };
    const Row rows[] = {
        {"the installation's sample", installed, fs::canonical(p.userFolder() + "files").string(), true},
        {"the user's own document", own, fs::canonical(mine).string(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        p.run(kOpen, {row.document.string()});
        p.dialogs->clear();
        p.run(kSaveAs, {""});   // looked at, then cancelled
        ASSERT_EQ(p.dialogs->size(), 1u);
        EXPECT_EQ(p.dialogs->front().folder, row.folder);
        EXPECT_TRUE(p.dialogs->front().save);
        p.dialogs->clear();
        p.run(kSave, row.saveAsks ? std::vector<std::string>{""} : std::vector<std::string>{});
        EXPECT_EQ(p.dialogs->size(), row.saveAsks ? 1u : 0u);
    }
    EXPECT_EQ(ReadFile(installed), installedText);
}

// With the checks switched on, a document that names a configuration or option file that is not there
// says so after it is read; a named file that is there passes quietly.
TEST(DocumentCommands, TheChecksOfTheFilesADocumentNames)
{
    struct Row {
        bool configurations, options;
        bool optionFileThere;
        std::vector<std::string> captions;
    };
    const std::string options = "options/R2200_2016.zopt";
    const Row rows[] = {
        {true, false, false, {"<config>", "Load a configuration file now and save afte the ZUV-file"}},
        {false, true, false, {"<options>", "Load an option file now and save after ZUV-file"}},
        {false, true, true, {}},
        {false, false, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.configurations << row.options << row.optionFileThere);
        DocumentProgram p;
        s_option& option = p.session().options.option;
        option.Display_CheckCfgFiles = row.configurations ? 1 : 0;
        option.Display_CheckOptFiles = row.options ? 1 : 0;
        if (row.optionFileThere)
            WriteFile(p.userFolder() + "options/R2200_2016.zopt", "[Display]\r\n");
        p.run(kOpen, {p.sample().string()});
        std::vector<std::string> expected = row.captions;
        for (std::string& c : expected) {
            if (c == "<config>")
                c = p.userFolder() + "config/*";   // the sample names the configuration "*"
            if (c == "<options>")
                c = p.userFolder() + options;
        }
        EXPECT_EQ(p.captions(), expected);
        EXPECT_EQ(p.window()->documentName, p.sample().string());
    }
}

// A configuration that cannot be written (a line longer than a file can hold) is reported; the
// configuration keeps the name of the file it came from, and no file is made.
TEST(DocumentCommands, AFailedConfigurationSaveKeepsTheOldName)
{
    DocumentProgram p;
    DocumentWindow* w = p.window();
    const s_paths& paths = p.session().options.paths;
    const std::string before = w->configurationFile;
    BeamLine& line = *p.session().lineSetup.line;
    for (int i = 0; i < 300; ++i)
        CreateBlock(BlockKindFromLetter('M'), nullptr, line.tail());
    p.run(19021, {paths.folderConfig + "/long"});
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, paths.folderConfig + "/long.zcn");
    EXPECT_EQ(p.messages()[0].text.substr(0, 14), "Writing Error!");
    EXPECT_EQ(p.messages()[0].style, MB_ICONSTOP);
    EXPECT_FALSE(fs::exists(paths.folderConfig + "/long.zcn"));
    EXPECT_EQ(w->configurationFile, before);
    EXPECT_EQ(paths.configurationName, kSample);
}
