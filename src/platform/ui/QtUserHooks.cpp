#include "platform/ui/QtUserHooks.h"

#include "base/number_text.h"
#include "platform/ProfileFile.h"
#include "platform/stored_path.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "views/outside_world.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QTimer>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

#ifdef ZEFO_HAVE_QT_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace zefo {

// Swallows user input while a calculation polls (depth > 0) and keeps ESC as a pending break.
class EscapeFilter : public QObject {
public:
    int depth = 0;
    bool pendingBreak = false;

    void enter()
    {
        if (depth++ == 0)
            m_modalAtStart = QApplication::activeModalWidget();
    }
    void leave() { --depth; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (depth == 0 || inModalWindowOpenedSinceStart(watched))
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                pendingBreak = true;
            return true;
        case QEvent::ShortcutOverride:
            event->accept();   // no shortcut fires; the key press that follows is swallowed above
            return true;
        case QEvent::Close:
            // Judged at the widget: Qt hands every close of a top-level window to its native window as a
            // window-system event, and only the widget's event tells the user's request (spontaneous)
            // from the program's own close(), which must still work.
            if (!watched->isWidgetType() || !event->spontaneous())
                return false;
            event->ignore();
            return true;
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

private:
    // A modal window that the calculation opened (a message box asking the user) takes input as usual;
    // Qt keeps the other windows from it. A modal dialog that started the calculation does not.
    bool inModalWindowOpenedSinceStart(QObject* watched) const
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_modalAtStart)
            return false;
        if (watched->isWidgetType())
            return static_cast<QWidget*>(watched)->window() == modal;
        return watched == modal->windowHandle();
    }

    QPointer<QWidget> m_modalAtStart;
};

namespace {

// "http://...", "mailto:...", "file:..." but not a drive letter ("C:\...").
bool looksLikeUrl(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    return i >= 2 && i < text.size() && text[i] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

bool isExecutableFile(const std::filesystem::path& path)
{
    const QFileInfo info(QString::fromStdString(path.string()));
    return info.isFile() && info.isExecutable();
}

// The program's file in the program folder: a name with a folder part is taken against the program folder,
// an absolute one is refused; a bare name is looked for also without a ".exe" ending. Never on the search
// path: an outside program of the installation is one the installation holds. executable: the file must be
// one the system can start itself (not when a runner opens it).
std::filesystem::path findProgram(const std::string& program, const std::string& programFolder, bool executable)
{
    if (program.empty() || programFolder.empty() || IsAbsoluteStoredPath(program))
        return {};
    std::vector<std::string> names{program};
    if (program.size() > 4 && EqualIgnoringCase(std::string_view(program).substr(program.size() - 4), ".exe"))
        names.push_back(program.substr(0, program.size() - 4));
    for (const std::string& name : names) {
        const auto inFolder = ResolveStoredPath(name, programFolder);
        const QFileInfo info(QString::fromStdString(inFolder.string()));
        if (info.isFile() && (!executable || info.isExecutable()))
            return inFolder;
    }
    return {};
}

// The runner named for the program in [OutsidePrograms] of the settings file ("pace4.exe=/usr/bin/wine"):
// an absolute path, or a name in the program folder, of an executable file. Empty when none is named.
std::filesystem::path programRunner(const std::string& program, const std::filesystem::path& settingsFile,
                                    const std::string& programFolder, std::string& named)
{
    ProfileFile settings;
    if (settingsFile.empty() || !settings.load(settingsFile))
        return {};
    named = settings.getString("OutsidePrograms", program, "");
    if (named.empty())
        return {};
    const auto path = IsAbsoluteStoredPath(named) ? ResolveStoredPath(named) : ResolveStoredPath(named, programFolder);
    return isExecutableFile(path) ? path : std::filesystem::path();
}

// The default progress window: a plain progress dialog without a cancel button (ESC stops a calculation).
class DialogProgress : public ProgressWindow {
public:
    explicit DialogProgress(const std::string& caption) : m_caption(caption)
    {
        m_dialog.setCancelButton(nullptr);
        m_dialog.setRange(0, 100);
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setWindowTitle(ToQString(caption));
        m_dialog.setLabelText(ToQString(caption));
        m_dialog.setValue(0);
        m_dialog.show();
    }
    void setPercent(int percent) override { m_dialog.setValue(percent); }
    void setMessage(const std::string& text) override
    {
        m_dialog.setLabelText(ToQString(text.empty() ? m_caption : m_caption + "\n" + text));
    }
private:
    std::string m_caption;
    QProgressDialog m_dialog;
};

} // namespace

QtUserHooks::QtUserHooks(std::string programFolder)
    : urlOpener([](const QUrl& url) {
          // The desktop's own opener where it is installed: it knows the user's browser and viewers on
          // every desktop, also where Qt's platform plug-in has no opener of its own (offscreen, minimal).
          const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
          if (!opener.isEmpty())
              return QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
          return QDesktopServices::openUrl(url);
      }),
      processStarter([](const QString& program, const QStringList& arguments, const QString& folder) {
          return QProcess::startDetached(program, arguments, folder);
      }),
      // The plain dialog is placed by the window system; the program's own window takes the offset.
      progressWindow([](const std::string& caption, ProgressOffset) {
          return std::make_unique<DialogProgress>(caption);
      }),
      m_programFolder(std::move(programFolder)),
      m_filter(std::make_unique<EscapeFilter>())
{
    QCoreApplication::instance()->installEventFilter(m_filter.get());
}

QtUserHooks::~QtUserHooks() = default;

bool QtUserHooks::checkEscapeBreak()
{
    m_filter->enter();
    QCoreApplication::processEvents(QEventLoop::AllEvents);   // what is waiting, and never waits for more
    m_filter->leave();
    const bool pressed = m_filter->pendingBreak;
    m_filter->pendingBreak = false;
    return pressed;
}

bool QtUserHooks::longCalculationActive() const { return m_filter->depth > 0; }

bool LongCalculationActive()
{
    const auto* hooks = dynamic_cast<const QtUserHooks*>(&Hooks());
    return hooks && hooks->longCalculationActive();
}

void QtUserHooks::progressStart(const std::string& caption, ProgressOffset offset)
{
    m_progress.reset();   // a calculation that did not stop its progress loses its window
    if (progressWindow)
        m_progress = progressWindow(caption, offset);
}

void QtUserHooks::progressSetPercent(int percent)
{
    if (m_progress)
        m_progress->setPercent(std::clamp(percent, 0, 100));
}

void QtUserHooks::progressStop() { m_progress.reset(); }

void QtUserHooks::progressMessage(const std::string& text)
{
    if (m_progress)
        m_progress->setMessage(text);
}

void QtUserHooks::statusText(const std::string& text)
{
    if (statusBarText)
        statusBarText(text);
}

void QtUserHooks::notifyMainWindow(int command)
{
    SendToMainWindow(command);
}

int QtUserHooks::messageBox(const std::string& caption, const std::string& text, unsigned style)
{
    if (const std::optional<int> answer = AnswerQuietly(caption, text, style))
        return *answer;   // the program ends on a signal: no box
    return ShowMessageBox(QApplication::activeWindow(), caption, text, style);
}

int QtUserHooks::askEvaporationRange(const EvaporationRangeFragment& fragment, int& kind, int& lastZ)
{
    if (evaporationRange)
        return evaporationRange(fragment, kind, lastZ);
    return UserHooks::askEvaporationRange(fragment, kind, lastZ);
}

std::optional<std::uint32_t> QtUserHooks::chooseColor(std::uint32_t initial)
{
    // A fresh dialog each time: the custom colours of an earlier opening are cleared, not offered again.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::white));
    const QColor start(static_cast<int>(initial & 0xFFu), static_cast<int>((initial >> 8) & 0xFFu),
                       static_cast<int>((initial >> 16) & 0xFFu));
    QColorDialog dialog(start, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Color"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    return static_cast<std::uint32_t>(chosen.red()) | (static_cast<std::uint32_t>(chosen.green()) << 8) |
           (static_cast<std::uint32_t>(chosen.blue()) << 16);
}

bool SoundPlaybackAvailable()
{
#ifdef ZEFO_HAVE_QT_MULTIMEDIA
    return true;
#else
    return false;
#endif
}

bool SoundOutputAvailable()
{
#ifdef ZEFO_HAVE_QT_MULTIMEDIA
    return !QMediaDevices::audioOutputs().isEmpty();
#else
    return false;
#endif
}

bool QtUserHooks::playSound(const std::string& path, bool wait)
{
#ifdef ZEFO_HAVE_QT_MULTIMEDIA
    constexpr int kLongestWait_ms = 5000;
    constexpr int kLongestSound_ms = 20000;
    const QString file = QString::fromStdString(path);
    // Without a sound output a sound effect neither plays nor fails: it would be kept for ever and a
    // waiting caller (the welcome at start) would stand still for the whole wait.
    if (!QFileInfo(file).isFile() || !SoundOutputAvailable())
        return false;
    // Owned by the application until it has played (or failed): a sound not waited for outlives this call.
    // One that has neither played nor failed long after any of the program's sounds would have ended goes
    // then.
    auto* sound = new QSoundEffect(QCoreApplication::instance());
    QTimer::singleShot(kLongestSound_ms, sound, &QObject::deleteLater);
    auto failed = std::make_shared<bool>(false);
    QObject::connect(sound, &QSoundEffect::playingChanged, sound, [sound] {
        if (!sound->isPlaying())
            sound->deleteLater();
    });
    QObject::connect(sound, &QSoundEffect::statusChanged, sound, [sound, failed] {
        if (sound->status() == QSoundEffect::Error) {
            *failed = true;
            sound->deleteLater();
        }
    });
    sound->setSource(QUrl::fromLocalFile(file));
    sound->play();
    if (!wait)
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(sound, &QObject::destroyed, &loop, &QEventLoop::quit);
    limit.start(kLongestWait_ms);
    loop.exec();
    return !*failed;
#else
    (void)path;
    (void)wait;
    return false;
#endif
}

bool QtUserHooks::openDocument(const std::string& pathOrUrl)
{
    QUrl url;
    if (looksLikeUrl(pathOrUrl)) {
        url = QUrl(ToQString(pathOrUrl), QUrl::TolerantMode);
    } else {
        // A document may carry a fragment ("guide.pdf#page=19") that is not part of the file name.
        std::string file = pathOrUrl, fragment;
        auto path = ResolveStoredPath(file, m_programFolder);
        std::error_code ec;   // a name the file system refuses (too long, ...) is a document not found
        if (const auto hash = pathOrUrl.find('#'); !std::filesystem::exists(path, ec) && hash != std::string::npos) {
            file = pathOrUrl.substr(0, hash);
            fragment = pathOrUrl.substr(hash + 1);
            path = ResolveStoredPath(file, m_programFolder);
        }
        if (file.empty() || !std::filesystem::exists(path, ec)) {
            messageBox("Error!", "The document\n" + pathOrUrl + "\nwas not found.", MB_ICONSTOP);
            return false;
        }
        url = QUrl::fromLocalFile(QString::fromStdString(path.string()));
        if (!fragment.empty())
            url.setFragment(ToQString(fragment));
    }
    if (!url.isValid() || !urlOpener(url)) {
        messageBox("Error!", "No program is set up to open\n" + pathOrUrl, MB_ICONSTOP);
        return false;
    }
    return true;
}

bool QtUserHooks::startProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    const std::string& folder = m_programFolder;
    std::string runnerName;
    const std::filesystem::path settings =
        runnerSettingsFile.empty() && !folder.empty() ? ResolveStoredPath("zefopp.ini", folder) : runnerSettingsFile;
    const std::filesystem::path runner = programRunner(program, settings, folder, runnerName);
    if (!runnerName.empty() && runner.empty()) {
        messageBox("Error!",
                   "The program \"" + runnerName + "\" named in [OutsidePrograms] to run \"" + program +
                       "\" is not an executable file.",
                   MB_ICONSTOP);
        return false;
    }
    const std::filesystem::path file = findProgram(program, folder, runner.empty());
    if (file.empty()) {
        messageBox("Error!", OutsideProgramMissingText(program, folder), MB_ICONSTOP);
        return false;
    }
    QStringList args;
    if (!runner.empty())
        args << QString::fromStdString(file.string());
    for (const std::string& a : arguments)
        args << ToQString(a);
    const QString started = QString::fromStdString((runner.empty() ? file : runner).string());
    if (!processStarter(started, args, ToQString(folder))) {
        messageBox("Error!", "The program\n" + started.toStdString() + "\ncould not be started.", MB_ICONSTOP);
        return false;
    }
    return true;
}

LongCalculationScope::LongCalculationScope(QtUserHooks& hooks) : m_hooks(hooks)
{
    if (m_hooks.m_filter->depth == 0)
        m_hooks.m_filter->pendingBreak = false;
    m_hooks.m_filter->enter();
}

LongCalculationScope::~LongCalculationScope() { m_hooks.m_filter->leave(); }

} // namespace zefo
