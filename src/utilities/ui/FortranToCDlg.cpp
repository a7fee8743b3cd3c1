#include "utilities/ui/FortranToCDlg.h"

#include "base/file_support.h"
#include "platform/ui/QtCanvas.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace zefo {

namespace {

QPlainTextEdit* textPane(QWidget* parent, int id)
{
    auto* pane = withId(new QPlainTextEdit(parent), id);
    pane->setReadOnly(true);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    pane->setFont(FixedPitchFont());
    return pane;
}

} // namespace

FortranToCDlg::FortranToCDlg(QWidget* parent, FileChooser chooser) : Dialog(parent), m_chooser(std::move(chooser))
{
    setObjectName(QStringLiteral("FortranToCDlg"));
    setWindowTitle(QStringLiteral("Assistant to convert FORTRAN-files to C"));
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("FORTRAN file:"), this));
    auto* file = withId(new QLineEdit(this), kFile);
    file->setReadOnly(true);
    file->setPlaceholderText(QStringLiteral("Choose a FORTRAN 77 file (.f, .for, .f77, ...)"));
    fileRow->addWidget(file, 1);
    fileRow->addWidget(withId(new QPushButton(QStringLiteral("Browse..."), this), kBrowse));
    layout->addLayout(fileRow);

    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(withId(new QCheckBox(QStringLiteral("FORTRAN source as comments (-c)"), this),
                                 kSourceAsComments));
    optionsRow->addWidget(withId(new QCheckBox(QStringLiteral("Check array subscripts (-C)"), this), kCheckSubscripts));
    optionsRow->addWidget(withId(new QCheckBox(QStringLiteral("Automatic local variables (-a)"), this),
                                 kAutomaticLocals));
    optionsRow->addStretch(1);
    layout->addLayout(optionsRow);

    auto* runRow = new QHBoxLayout;
    runRow->addWidget(withId(new QPushButton(QStringLiteral("Convert"), this), kConvert));
    runRow->addWidget(withId(new QPushButton(QStringLiteral("Stop"), this), kStop));
    m_status = withId(new QLabel(this), kStatus);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runRow->addWidget(m_status, 1);
    layout->addLayout(runRow);

    layout->addWidget(new QLabel(QStringLiteral("C text:"), this));
    m_cText = textPane(this, kCText);
    layout->addWidget(m_cText, 4);
    layout->addWidget(new QLabel(QStringLiteral("Messages of f2c:"), this));
    m_messages = textPane(this, kMessages);
    layout->addWidget(m_messages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Save C file..."), this), kSave));
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Close"), this), IDCANCEL));
    layout->addLayout(buttons);
    resize(820, 600);

    m_limit = new QTimer(this);
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, [this] {
        m_endAsked = RunEnd::TimedOut;
        if (m_process)
            m_process->kill();
    });
    addCommandTable()
        .on(kBrowse, this, &FortranToCDlg::browse)
        .on(kConvert, this, &FortranToCDlg::convert)
        .on(kStop, this, &FortranToCDlg::stop)
        .on(kSave, this, &FortranToCDlg::save);
    if (QStandardPaths::findExecutable(QStringLiteral("f2c")).isEmpty())
        setStatus(FortranToCMissingText());
    else
        setStatus("Choose a FORTRAN file and press Convert.");
    updateButtons();
}

// A translation still running ends with the window, quietly: nothing is left to show its end.
FortranToCDlg::~FortranToCDlg()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void FortranToCDlg::setSource(const std::filesystem::path& source)
{
    m_source = source;
    SetCellText(this, kFile, source.string());
    m_cText->clear();
    m_messages->clear();
    m_hasC = false;
    updateButtons();
}

bool FortranToCDlg::running() const { return m_process != nullptr; }

QString FortranToCDlg::statusText() const { return m_status->text(); }

QString FortranToCDlg::cText() const { return m_cText->toPlainText(); }

QString FortranToCDlg::messagesText() const { return m_messages->toPlainText(); }

void FortranToCDlg::browse()
{
    FileDialogData data;
    if (!m_source.empty())
        SplitFileNameAndFolder(m_source.parent_path().string(), m_source.string(), data);
    data.filter = "FORTRAN files (*.f *.for *.f77 *.ftn *.F *.FOR)|*.f;*.for;*.f77;*.ftn;*.F;*.FOR|"
                  "All files (*.*)|*.*|";
    if (const auto chosen = ChooseFile(this, false, data, m_chooser, "", "FORTRAN file"))
        setSource(*chosen);
}

void FortranToCDlg::convert()
{
    if (running())
        return;
    if (m_source.empty()) {
        setStatus("Choose a FORTRAN file first.");
        return;
    }
    const QString f2c = QStandardPaths::findExecutable(QStringLiteral("f2c"));
    if (f2c.isEmpty()) {
        setStatus(FortranToCMissingText());
        return;
    }
    m_cText->clear();
    m_messages->clear();
    m_hasC = false;
    m_work = std::make_unique<QTemporaryDir>();
    if (!m_work->isValid()) {
        setStatus("No temporary folder could be made for the translation: " + m_work->errorString().toStdString() +
                  ".");
        return;
    }
    const FortranToCOptions options{IsChecked(this, kSourceAsComments), IsChecked(this, kCheckSubscripts),
                                    IsChecked(this, kAutomaticLocals)};
    auto prepared = PrepareFortranToC(m_source, m_work->path().toStdString(), options);
    if (!prepared) {
        setStatus(prepared.error.message);
        return;
    }
    m_run = std::move(*prepared.value);
    QStringList arguments;
    for (const std::string& a : m_run->arguments)
        arguments << QString::fromStdString(a);
    m_endAsked.reset();
    m_process = new QProcess(this);
    m_process->setWorkingDirectory(m_work->path());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::finished, this, &FortranToCDlg::finished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failedToStart();
    });
    setStatus("Converting " + m_source.filename().string() + " ...");
    m_process->start(f2c, arguments);
    if (m_process)   // a process that failed to start is gone already
        m_limit->start(kFortranToCTimeout_ms);
    updateButtons();
}

void FortranToCDlg::stop()
{
    if (!m_process)
        return;
    m_endAsked = RunEnd::Stopped;
    m_process->kill();
}

void FortranToCDlg::finished(int exitCode, QProcess::ExitStatus status)
{
    m_limit->stop();
    const std::string printed = m_process->readAll().toStdString();
    m_process->deleteLater();
    m_process = nullptr;
    const RunEnd end = m_endAsked ? *m_endAsked : status == QProcess::CrashExit ? RunEnd::Crashed : RunEnd::Finished;
    showOutcome(FortranToCResult(*m_run, m_source, end, exitCode, printed));
}

void FortranToCDlg::failedToStart()
{
    m_limit->stop();
    const std::string reason = m_process->errorString().toStdString();
    m_process->deleteLater();
    m_process = nullptr;
    setStatus("f2c could not be started: " + reason + ".");
    updateButtons();
}

void FortranToCDlg::showOutcome(const FortranToCOutcome& outcome)
{
    m_cText->setPlainText(QString::fromStdString(outcome.cText));
    m_messages->setPlainText(QString::fromStdString(outcome.diagnostics));
    m_hasC = outcome.converted;
    setStatus(outcome.message);
    updateButtons();
}

void FortranToCDlg::save()
{
    if (!m_hasC)
        return;
    const std::filesystem::path suggested = SuggestedCFile(m_source);
    FileDialogData data;
    SplitFileNameAndFolder(suggested.parent_path().string(), suggested.string(), data);
    data.filter = "C files (*.c)|*.c|All files (*.*)|*.*|";
    data.defaultExt = "c";
    const auto chosen = ChooseFile(this, true, data, m_chooser, "Save C file", "");
    if (!chosen)
        return;
    const auto saved = SaveCText(*chosen, m_cText->toPlainText().toStdString());
    if (!saved) {
        MessageBox("Error!", saved.error.message, MB_ICONSTOP);
        setStatus(saved.error.message);
        return;
    }
    setStatus("Saved the C text as " + *chosen + ".");
}

void FortranToCDlg::setStatus(const std::string& text) { m_status->setText(QString::fromStdString(text)); }

void FortranToCDlg::updateButtons()
{
    const bool busy = running();
    FindControl(this, kConvert)->setEnabled(!busy);
    FindControl(this, kBrowse)->setEnabled(!busy);
    FindControl(this, kStop)->setEnabled(busy);
    FindControl(this, kSave)->setEnabled(!busy && m_hasC);
}

} // namespace zefo
