#pragma once
// The program installed with the shipped sample document beside it (examples/48Ca_Be_two_dipoles.zpp in
// "files/examples", its configuration in "config"), started as the user starts it, with helpers to open
// the sample through File > Open... and to run menu commands as the user does.
#include "app/app_fixture.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/block_walkers.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "plot/ui/TGraph.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zefo::test {

inline constexpr const char* kSample = "48Ca_Be_two_dipoles";
inline constexpr int kCmOpen = 24332;
inline constexpr int kCmSaveAs = 24334;
inline constexpr int kCmTuneOnBeamAxis = 19901;
inline constexpr int kCmPickOnChart = 26205;
inline constexpr int kCmRedrawChart = 26204;
inline constexpr int kCmOneNucleus = 18869;
inline constexpr int kCmAreaOfNuclei = 18870;
inline constexpr int kCmClearRates = 18875;
inline constexpr int kCmRateDialog = 18873;
inline constexpr int kCmBrhoScanning = 29707;
inline constexpr int kCmGasPressureScan = 21482;

class RoadApp : public TApp {
public:
    explicit RoadApp(AppFixture& f) : TApp(f.session)
    {
        userFolderPlaces = [&f] { return UserFolderPlaces{f.documents.string(), {}, {}}; };
    }
};

inline void typeOver(QWidget* dlg, int id, const std::string& text)
{
    auto* cell = FindControl<QLineEdit>(dlg, id);
    ASSERT_NE(cell, nullptr) << id;
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, QString::fromStdString(text));
}

inline void clickOk(QWidget* dlg)
{
    QWidget* ok = FindControl(dlg, IDOK);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

inline TGraph* windowTitled(const char* caption)
{
    for (TGraph* g : Visible<TGraph>())
        if (g->windowTitle().contains(caption))
            return g;
    return nullptr;
}

// The rate sum on the frame's status bar.
inline QString StatusBarSum(const TFrame& frame)
{
    for (const QLabel* label : frame.findChildren<QLabel*>())
        if (label->text().startsWith("Sum="))
            return label->text();
    return {};
}

inline bool IsCurveInk(const QColor& c) { return c.hsvSaturation() > 120 && c.value() > 60; }

// The program installed with the sample beside it, started as the user starts it.
struct Road {
    AppFixture f;
    std::unique_ptr<RoadApp> app;

    // arguments: the command line after the program; base: a folder of the caller's (a second start in
    // the folders of the first), else a fresh one.
    explicit Road(const std::vector<std::string>& arguments = {}, const std::filesystem::path& base = {})
        : f(arguments, base)
    {
        f.installData();
        const std::filesystem::path examples = ZEFO_EXAMPLES_DIR;
        std::filesystem::create_directories(f.program / "config");
        std::filesystem::create_directories(f.program / "files" / "examples");
        const auto keep = std::filesystem::copy_options::skip_existing;   // a second start finds the user's files
        std::filesystem::copy_file(examples / (std::string(kSample) + ".zcn"),
                                   f.program / "config" / (std::string(kSample) + ".zcn"), keep);
        for (const char* ext : {".zpp", ".zcn"})
            std::filesystem::copy_file(examples / (kSample + std::string(ext)),
                                       f.program / "files" / "examples" / (kSample + std::string(ext)), keep);
        app = std::make_unique<RoadApp>(f);
        if (!app->InitInstance() || !QTest::qWaitForWindowExposed(frame()))
            ADD_FAILURE() << "the program did not start";
        QCoreApplication::processEvents();
        startMessages = f.hooks.messages;
        f.hooks.messages.clear();
    }
    std::vector<ScriptedUserHooks::Message> startMessages;   // the boxes the start showed
    TFrame* frame() const { return app->Frame(); }
    TMainWindow* window() const { return app->MainWindow(); }
    Session& session() { return f.session; }
    BeamLine& line() { return *f.session.lineSetup.line; }
    void trigger(int id)
    {
        QAction* action = frame()->mainMenu()->action(id);
        ASSERT_NE(action, nullptr) << id;
        frame()->mainMenu()->updateAll();
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        QCoreApplication::processEvents();
    }
    // File > Open... with the file dialog answered by the sample's path.
    void openSample() { openDocument(samplePath()); }
    // File > Open... (or, with command kCmSaveAs, File > Save As...) with the file dialog answered by path.
    void openDocument(const std::filesystem::path& path, int command = kCmOpen)
    {
        WhenModalShows([path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->selectFile(QString::fromStdString(path.string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        trigger(command);
    }
    void saveDocumentAs(const std::filesystem::path& path) { openDocument(path, kCmSaveAs); }
    // Calculations > Area of nuclei, its two corners typed into the questions as the user types them.
    void calculateArea(const char* firstA, const char* firstZ, const char* lastA, const char* lastZ)
    {
        const auto corner = [](const char* A, const char* Z) {
            return [A, Z](QWidget* question) {
                typeOver(question, 530, A);
                typeOver(question, 532, Z);
                clickOk(question);
            };
        };
        WhenModalShows([&](QWidget* first) {
            WhenModalShows(corner(lastA, lastZ));
            corner(firstA, firstZ)(first);
        });
        trigger(kCmAreaOfNuclei);
    }
    std::filesystem::path samplePath() const
    {
        return std::filesystem::path(f.session.options.paths.userFolder) / "files" / "examples" /
               (std::string(kSample) + ".zpp");
    }
    BLOCK_Optic* firstDipole()
    {
        BLOCK* b = NextRigidityBlock(NextEnabledBlock(line().StripperAsBlock()), false);
        return b ? static_cast<BLOCK_Optic*>(b) : nullptr;
    }
};

} // namespace zefo::test
