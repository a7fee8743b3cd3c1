// Configuration > TRANSPORT code : Import through the started program: the real file dialog, the set-up
// panel that shows the new line, and the messages of a file that is refused.
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"
#include "views/ui/TShowBlock.h"
#include "views/ui/TShowSetup.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmImportTransport = 30481;
const QColor kPanelColour(255, 255, 240);

// The blocks behind the stripper, by name.
std::string UserBlockNames(BeamLine& line)
{
    // Each name is followed by a space, the last one too, so expected strings end in a space; a
    // line with nothing behind the stripper gives an empty string.
    std::string names;
    for (BLOCK* b = line.StripperAsBlock()->GetNext(); b; b = b->GetNext())
        names += std::string(b->GetName()) + " ";
    return names;
}

// Chooses the file in the file dialog that the command opens; records the dialog's title and folder.
void ChooseInFileDialog(const fs::path& file, std::string* title, std::string* folder)
{
    // The handler only runs once the dialog is up, so both strings must outlive the command that
    // opens it. A failed assertion leaves the lambda alone, not the test: the strings then stay
    // empty and the caller's checks on them fail.
    WhenModalShows([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        *title = dialog->windowTitle().toStdString();
        *folder = QDir(dialog->directory()).canonicalPath().toStdString();
        // Title and folder are read before this call, because selecting a file by its full path
        // can itself move the dialog to that file's directory and hide where it started.
        dialog->selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog*>(dialog)->accept();   // QFileDialog's own accept is protected
    });
}

} // namespace

TEST(ImportCommands, AnInputFileBecomesTheLineInTheSetupPanel)
{
    StartedProgram p;
    p.session().options.paths.userFolder = p.f.documents.string() + "/";
    const fs::path files = p.f.documents / "files";
    // The first line is expected back as the comment text. The eight labelled elements from D1 to
    // D4 become blocks in file order, while 'BEAM' and the two unlabelled "2. 10." entries add no
    // name to the line.
    WriteFile(files / "for001.dat",
              "Test of a small separator\r\n0\r\n"
              "1. 0.1 1 0.1 1 0 0.1 1.0 'BEAM' ;\r\n"
              "3. 1.0 'D1' ; 5. 0.5 2.0 5.0 'Q1' ; 5. 0.5 -2.0 5.0 'Q2' ;\r\n"
              "3. 0.5 'D2' ;\r\n2. 10. ; 4. 2.0 8.0 'B1' ; 2. 10. ;\r\n"
              "3. 1.0 'D3' ; 18. 0.3 0.5 5.0 'S1' ;\r\n3. 2.0 'D4' ;\r\nSENTINEL\r\n");

    TShowSetup* panel = p.window()->setupPanel();
    ASSERT_NE(panel, nullptr);
    const QImage before = Screenshot(*panel, "import-transport-before");
    const auto panelsBefore = panel->findChildren<TShowBlock*>().size();

    std::string title, folder;
    // Must be set up before the trigger, which returns only after the modal dialog has been
    // answered.
    ChooseInFileDialog(files / "for001.dat", &title, &folder);
    ASSERT_NE(p.menu().action(kCmImportTransport), nullptr);
    p.menu().action(kCmImportTransport)->trigger();

    EXPECT_EQ(title, "TRANSPORT code : Import");
    // Both sides are canonical paths, so a documents folder reached through a symbolic link still
    // compares equal.
    EXPECT_EQ(folder, fs::canonical(files).string()) << "the dialog starts in the user folder's \"files\"";
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(UserBlockNames(p.line()), "tuning D1 Q1 Q2 D2 B1 D3 S1 D4 ");
    EXPECT_EQ(p.session().options.paths.transportImportFile, (files / "for001.dat").string());
    EXPECT_EQ(p.session().options.paths.commentText, "Test of a small separator");

    // The panel is built again for the imported line (its listed blocks), and draws it.
    QCoreApplication::processEvents();
    EXPECT_GT(panel->findChildren<TShowBlock*>().size(), 0);
    EXPECT_GT(panelsBefore, 0);
    const QImage after = Screenshot(*panel, "import-transport-after");
    // Cuts two pixels off each side, so a 200 x 100 shot becomes 196 x 96 and a frame at the edge
    // cannot pass for drawn blocks.
    auto inner = [](const QImage& shot) { return shot.copy(2, 2, shot.width() - 4, shot.height() - 4); };
    ASSERT_FALSE(InkBounds(inner(after), kPanelColour).isEmpty()) << "the panel is blank";
    EXPECT_NE(after, before);
}

TEST(ImportCommands, ARefusedFileIsReportedAndChangesNothing)
{
    StartedProgram p;
    p.session().options.paths.userFolder = p.f.documents.string() + "/";
    const fs::path file = p.f.documents / "files" / "notes.txt";
    // The second line looks like an element, but the file has neither the "0" line nor the
    // SENTINEL of the accepted one.
    WriteFile(file, "A shopping list\n3. 1.5 ;\n");
    const std::string namesBefore = UserBlockNames(p.line());

    std::string title, folder;
    ChooseInFileDialog(file, &title, &folder);
    p.menu().action(kCmImportTransport)->trigger();

    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, "notes.txt");
    EXPECT_EQ(p.messages()[0].text, "It's not Transport file!");
    // Masked, so that other style flags, such as the buttons, do not matter.
    EXPECT_EQ(p.messages()[0].style & MB_ICONSTOP, MB_ICONSTOP);
    EXPECT_EQ(UserBlockNames(p.line()), namesBefore);
}
