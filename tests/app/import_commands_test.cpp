// Configuration > TRANSPORT code : Import through the started program: the real file dialog, the set-up
// panel that shows the new line, and the messages of a file that is refused.
#include "app/MainMenu.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"
#include "views/setup_panel_lines.h"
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
    std::string names;
    for (BLOCK* b = line.StripperAsBlock()->GetNext(); b; b = b->GetNext())
        names += std::string(b->GetName()) + " ";
    return names;
}

// Chooses the file in the file dialog that the command opens; records the dialog's title and folder.
void ChooseInFileDialog(const fs::path& file, std::string* title, std::string* folder)
{
    WhenModalShows([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        *title = dialog->windowTitle().toStdString();
        *folder = QDir(dialog->directory()).canonicalPath().toStdString();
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
    WriteFile(files / "for001.dat",
              "Test of a small separator\r\n0\r\n"
              "1. 0.1 1 0.1 1 0 0.1 1.0 'BEAM' ;\r\n"
              "3. 1.0 'D1' ; 5. 0.5 2.0 5.0 'Q1' ; 5. 0.5 -2.0 5.0 'Q2' ;\r\n"
              "3. 0.5 'D2' ;\r\n2. 10. ; 4. 2.0 8.0 'B1' ; 2. 10. ;\r\n"
              "3. 1.0 'D3' ; 18. 0.3 0.5 5.0 'S1' ;\r\n3. 2.0 'D4' ;\r\nSENTINEL\r\n");

    TShowSetup* panel = p.window()->setupPanel();
    ASSERT_NE(panel, nullptr);
    const QImage before = Screenshot(*panel, "import-transport-before");
    const int linesBefore = static_cast<int>(SetupPanelLines(p.session().lineSetup).size());

    std::string title, folder;
    ChooseInFileDialog(files / "for001.dat", &title, &folder);
    ASSERT_NE(p.menu().action(kCmImportTransport), nullptr);
    p.menu().action(kCmImportTransport)->trigger();

    EXPECT_EQ(title, "TRANSPORT code : Import");
    EXPECT_EQ(folder, fs::canonical(files).string()) << "the dialog starts in the user folder's \"files\"";
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(UserBlockNames(p.line()), "tuning D1 Q1 Q2 D2 B1 D3 S1 D4 ");
    EXPECT_EQ(p.session().options.paths.transportImportFile, (files / "for001.dat").string());
    EXPECT_EQ(p.session().options.paths.commentText, "Test of a small separator");

    // The panel lists the beam and every block: nine blocks more than the empty line behind the stripper.
    const std::vector<SetupPanelLine> lines = SetupPanelLines(p.session().lineSetup);
    ASSERT_GE(static_cast<int>(lines.size()), 12);
    EXPECT_NE(lines.back().text.find("D4"), std::string::npos) << lines.back().text;
    const QImage after = Screenshot(*panel, "import-transport-after");
    // The text inside the panel's frame.
    auto inner = [](const QImage& shot) { return shot.copy(2, 2, shot.width() - 4, shot.height() - 4); };
    const QRect inkBefore = InkBounds(inner(before), kPanelColour);
    const QRect inkAfter = InkBounds(inner(after), kPanelColour);
    ASSERT_FALSE(inkAfter.isEmpty()) << "the panel is blank";
    // One row of text per line: the text reaches further down by the rows added.
    const int rows = static_cast<int>(lines.size());
    const int rowHeight = (inkAfter.bottom() - inkAfter.top()) / (rows - 1);
    EXPECT_GE(rowHeight, 10);
    EXPECT_GE(inkAfter.bottom() - inkBefore.bottom(), (rows - linesBefore) * rowHeight - 2);
    // The last row holds a kind on the left and a name behind it.
    const QImage text = inner(after);
    const int lastRow = inkAfter.bottom() - rowHeight + 2;
    EXPECT_GT(InkIn(text, QRect(0, lastRow, 70, rowHeight), kPanelColour), 10);
    EXPECT_GT(InkIn(text, QRect(74, lastRow, 120, rowHeight), kPanelColour), 10);
}

TEST(ImportCommands, ARefusedFileIsReportedAndChangesNothing)
{
    StartedProgram p;
    p.session().options.paths.userFolder = p.f.documents.string() + "/";
    const fs::path file = p.f.documents / "files" / "notes.txt";
    WriteFile(file, "A shopping list\n3. 1.5 ;\n");
    const std::string namesBefore = UserBlockNames(p.line());

    std::string title, folder;
    ChooseInFileDialog(file, &title, &folder);
    p.menu().action(kCmImportTransport)->trigger();

    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, "notes.txt");
    EXPECT_EQ(p.messages()[0].text, "It's not Transport file!");
    EXPECT_EQ(p.messages()[0].style & MB_ICONSTOP, MB_ICONSTOP);
    EXPECT_EQ(UserBlockNames(p.line()), namesBefore);
}
