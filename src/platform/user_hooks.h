#pragma once
// The seam through which computation reaches the user. The core never calls a window: it asks these hooks
// for the break key, progress, message boxes, sounds and opening documents. The GUI installs Qt
// implementations at start; tests install silent or scripted ones.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

// Answers of a message box, with the numbers the rest of the program compares against.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Message box style bits: button set in the low nibble, icon in the next, default button above.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_BUTTONMASK = 0xF;
constexpr unsigned MB_ICONMASK = 0xF0;

// Answer a silent box gives: the default button of its button set (OK, OK, Abort, Yes, Yes, Retry),
// or the second or third button when the style asks for it.
int DefaultMessageBoxAnswer(unsigned style);

// Where a progress window opens: pixels right (x) and down (y) of its usual place at the screen's centre.
// Long calculations started from a window pass (300, 200) or another place so that their progress does
// not cover the window they were started from.
struct ProgressOffset {
    int x = 0;
    int y = 0;
    bool operator==(const ProgressOffset&) const = default;
};

// The fragment an evaporation-range question is about.
struct EvaporationRangeFragment {
    int Z = 0;
    int N = 0;
};

class UserHooks {
public:
    virtual ~UserHooks() = default;

    // True when the user asked to stop the running calculation (ESC). Never blocks.
    virtual bool checkEscapeBreak() { return false; }

    // Progress of a long calculation, 0..100 %. Start shows 0 %, a set before start has no effect.
    virtual void progressStart(const std::string& caption, ProgressOffset offset = {})
    {
        (void)caption; (void)offset;
    }
    virtual void progressSetPercent(int percent) { (void)percent; }
    virtual void progressStop() {}
    // The message line of the progress window, below its gauge; an empty text removes it.
    virtual void progressMessage(const std::string& text) { (void)text; }

    // The text of the main window's status bar; an empty text restores the bar's default.
    virtual void statusText(const std::string& text) { (void)text; }

    // Sends the main window a command and returns when it has been handled (its menu texts and set-up
    // panel follow new results, its chart is redrawn). Nothing without a main window.
    virtual void notifyMainWindow(int command) { (void)command; }

    // A message box; returns IDOK, IDCANCEL, IDYES, ... as chosen by the user.
    virtual int messageBox(const std::string& caption, const std::string& text, unsigned style)
    {
        (void)caption; (void)text;
        return DefaultMessageBoxAnswer(style);
    }

    // Asked before an evaporation run that a cross section needs: how far down the chart (lastZ, the lowest
    // Z to calculate) the run of kind (0 abrasion-ablation of the projectile, 1 the fusion compound) should
    // go. IDOK or IDCANCEL. The answer may instead store a typed cross section of the fragment in the user
    // cross-section file and set kind to -1. The silent default answers OK and keeps lastZ.
    virtual int askEvaporationRange(const EvaporationRangeFragment& fragment, int& kind, int& lastZ)
    {
        (void)fragment; (void)kind; (void)lastZ;
        return IDOK;
    }

    // The colour dialog, opened on initial (a 32-bit colour, red in the low byte) with no custom colours
    // kept from earlier openings. The colour the user confirmed, or none when cancelled; the silent default
    // cancels.
    virtual std::optional<std::uint32_t> chooseColor(std::uint32_t initial)
    {
        (void)initial;
        return std::nullopt;
    }

    // Plays a sound file; wait = false returns at once. False when nothing was played.
    virtual bool playSound(const std::string& path, bool wait) { (void)path; (void)wait; return false; }

    // Opens a document or web address with the desktop's handler. False (after a clear message from the
    // implementation) when no handler exists.
    virtual bool openDocument(const std::string& pathOrUrl) { (void)pathOrUrl; return false; }

    // Starts an outside program with an argument list (never a shell string). False when it cannot start.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments)
    {
        (void)program; (void)arguments;
        return false;
    }
};

// The hooks in force: the silent default until the GUI or a test installs others.
UserHooks& Hooks();

// Installs hooks (not owned; must outlive their use) and returns the previous ones. nullptr restores the
// silent default.
UserHooks* InstallUserHooks(UserHooks* hooks);

// Installs hooks for the lifetime of a scope and restores the previous ones after it.
class ScopedUserHooks {
public:
    explicit ScopedUserHooks(UserHooks& hooks) : m_previous(InstallUserHooks(&hooks)) {}
    ~ScopedUserHooks() { InstallUserHooks(m_previous); }
    ScopedUserHooks(const ScopedUserHooks&) = delete;
    ScopedUserHooks& operator=(const ScopedUserHooks&) = delete;
private:
    UserHooks* m_previous;
};

// Hooks that record what was asked and answer from a script: tests assert on the record.
class ScriptedUserHooks : public UserHooks {
public:
    struct Message { std::string caption, text; unsigned style = 0; int answer = 0; };
    struct Sound { std::string path; bool wait = false; };
    // One scripted answer to the evaporation-range question: the button, the lowest Z entered (none: kept)
    // and whether a typed cross section was stored (kind becomes -1).
    struct RangeAnswer { int answer = IDOK; int lastZ = 0; bool keepLastZ = true; bool typedCrossSection = false; };
    // A range question as asked: the fragment, the kind and the last Z it was asked with, and the answer.
    struct RangeQuestion { EvaporationRangeFragment fragment; int kind = 0; int lastZ = 0; int answer = 0; };

    // The n-th call of checkEscapeBreak (counted from 1) returns true; 0 never breaks.
    int escapeAtPoll = 0;
    // Answers given to message boxes in turn; when they run out, the style's default answer.
    std::vector<int> answers;
    // Answers given to range questions in turn; when they run out, OK keeping the last Z.
    std::vector<RangeAnswer> rangeAnswers;
    // Answers given to colour dialogs in turn (none: cancelled); when they run out, cancelled.
    std::vector<std::optional<std::uint32_t>> colorAnswers;
    // What playSound, openDocument and startProgram report.
    bool soundsPlay = true;
    bool documentsOpen = true;
    bool programsStart = true;

    int escapePolls = 0;
    std::vector<Message> messages;
    std::vector<RangeQuestion> rangeQuestions;
    std::vector<std::uint32_t> colorRequests;    // the initial colour of every colour dialog asked for
    std::vector<Sound> sounds;
    std::vector<std::string> progressCaptions;
    std::vector<ProgressOffset> progressOffsets;   // one per start, beside its caption
    std::vector<int> progressPercents;
    int progressStops = 0;
    std::vector<std::string> progressMessages;   // "" where the line was removed
    std::vector<std::string> statusTexts;        // "" where the default was restored
    std::vector<int> mainWindowCommands;         // in the order they were sent
    std::vector<std::string> openedDocuments;
    std::vector<std::pair<std::string, std::vector<std::string>>> startedPrograms;

    bool checkEscapeBreak() override;
    void progressStart(const std::string& caption, ProgressOffset offset = {}) override;
    void progressSetPercent(int percent) override;
    void progressStop() override;
    void progressMessage(const std::string& text) override;
    void statusText(const std::string& text) override;
    void notifyMainWindow(int command) override;
    int messageBox(const std::string& caption, const std::string& text, unsigned style) override;
    int askEvaporationRange(const EvaporationRangeFragment& fragment, int& kind, int& lastZ) override;
    std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override;
    bool playSound(const std::string& path, bool wait) override;
    bool openDocument(const std::string& pathOrUrl) override;
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments) override;

private:
    bool m_progressRunning = false;
    std::size_t m_nextAnswer = 0;
    std::size_t m_nextRangeAnswer = 0;
    std::size_t m_nextColorAnswer = 0;
};

// The caption of the program's warnings and questions.
inline constexpr const char* kAttentionCaption = "\"ZEFO++\" -  Attention!";

// Shorthand for a message box through the hooks in force.
int MessageBox(const std::string& caption, const std::string& text, unsigned style = MB_OK);

// While the program ends on a termination signal nothing may wait for the user: every message box asked
// through MessageBox or the Qt hooks is written to the standard error instead ("ZEFO++: caption: text")
// and answered as a box closed without a button (ClosedMessageBoxAnswer). The application sets it when the
// request comes and clears it once it has ended.
void SetQuietEnding(bool quiet);
bool QuietEnding();
// The answer of a box of that style closed without a button: Cancel where the box has it, else the last
// button of its set (OK, No, Ignore).
int ClosedMessageBoxAnswer(unsigned style);
// Under QuietEnding: writes the box to the standard error and returns its closed answer; none otherwise.
std::optional<int> AnswerQuietly(const std::string& caption, const std::string& text, unsigned style);

} // namespace zefo
