#pragma once
// "Assistant to convert FORTRAN-files to C": the user chooses a FORTRAN 77 file, ticks the translator's
// options and converts it; the C text shows in the window, the translator's own messages below it, and
// "Save C file..." writes it where the user chooses. The translator is f2c, run as a separate process with
// an argument list in a temporary folder (utilities/fortran_to_c.h has the rules); the window stays
// responsive while it runs, "Stop" ends it, and it is stopped after kFortranToCTimeout_ms. Without f2c
// the window says so and how to get it. Modeless, one at a time.
#include "platform/ui/Dialog.h"
#include "platform/ui/file_dialogs.h"
#include "utilities/fortran_to_c.h"

#include <QProcess>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QTemporaryDir;
class QTimer;

namespace zefo {

class FortranToCDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kFile = 101, kBrowse = 102, kSourceAsComments = 103, kCheckSubscripts = 104,
                         kAutomaticLocals = 105, kConvert = 106, kStop = 107, kStatus = 108, kCText = 109,
                         kMessages = 110, kSave = 111;

    // chooser: answers the open and save dialogs (tests); empty: the user's file dialogs.
    explicit FortranToCDlg(QWidget* parent, FileChooser chooser = {});
    ~FortranToCDlg() override;

    // The FORTRAN file to convert, as Browse sets it.
    void setSource(const std::filesystem::path& source);
    bool running() const;
    QString statusText() const;
    QString cText() const;
    QString messagesText() const;

private:
    void browse();
    void convert();
    void stop();
    void save();
    void finished(int exitCode, QProcess::ExitStatus status);
    void failedToStart();
    void showOutcome(const FortranToCOutcome& outcome);
    void setStatus(const std::string& text);
    void updateButtons();

    FileChooser m_chooser;
    std::filesystem::path m_source;
    std::optional<FortranToCRun> m_run;
    std::unique_ptr<QTemporaryDir> m_work;
    QProcess* m_process = nullptr;
    QTimer* m_limit = nullptr;
    std::optional<RunEnd> m_endAsked;   // set when Stop or the time limit ended the run
    bool m_hasC = false;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_cText = nullptr;
    QPlainTextEdit* m_messages = nullptr;
};

} // namespace zefo
