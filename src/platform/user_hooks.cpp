#include "platform/user_hooks.h"

#include <atomic>
#include <cstdio>

namespace zefo {

namespace {
UserHooks& silentHooks()
{
    static UserHooks silent;   // stateless default, shared by every state
    return silent;
}
// The seam pointer of each thread: the GUI thread's are the program's windows; a worker thread of a parallel
// calculation installs hooks of its own (ESC from its run's stop flag, nothing shown).
thread_local UserHooks* g_hooks = nullptr;
// The program ends on a signal: no box waits for an answer (every thread's boxes).
std::atomic<bool> g_quietEnding{false};
} // namespace

int DefaultMessageBoxAnswer(unsigned style)
{
    static constexpr int kButtons[6][3] = {
        {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const unsigned set = style & MB_BUTTONMASK;
    if (set > 5)
        return IDOK;
    const int which = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    return kButtons[set][which];
}

UserHooks& Hooks() { return g_hooks ? *g_hooks : silentHooks(); }

UserHooks* InstallUserHooks(UserHooks* hooks)
{
    UserHooks* previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

int MessageBox(const std::string& caption, const std::string& text, unsigned style)
{
    if (const std::optional<int> answer = AnswerQuietly(caption, text, style))
        return *answer;
    return Hooks().messageBox(caption, text, style);
}

void SetQuietEnding(bool quiet) { g_quietEnding.store(quiet); }

bool QuietEnding() { return g_quietEnding.load(); }

int ClosedMessageBoxAnswer(unsigned style)
{
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL: case MB_YESNOCANCEL: case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDIGNORE;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

std::optional<int> AnswerQuietly(const std::string& caption, const std::string& text, unsigned style)
{
    if (!QuietEnding())
        return std::nullopt;
    // One line per box: the program's texts break their lines with "\n", "\r" or both.
    std::string line = "ZEFO++: " + caption + ": " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return ClosedMessageBoxAnswer(style);
}

bool ScriptedUserHooks::checkEscapeBreak()
{
    ++escapePolls;
    return escapeAtPoll > 0 && escapePolls == escapeAtPoll;
}

void ScriptedUserHooks::progressStart(const std::string& caption, ProgressOffset offset)
{
    progressCaptions.push_back(caption);
    progressOffsets.push_back(offset);
    m_progressRunning = true;
    progressPercents.push_back(0);
}

void ScriptedUserHooks::progressSetPercent(int percent)
{
    if (m_progressRunning)
        progressPercents.push_back(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

void ScriptedUserHooks::progressStop()
{
    ++progressStops;
    m_progressRunning = false;
}

void ScriptedUserHooks::progressMessage(const std::string& text) { progressMessages.push_back(text); }

void ScriptedUserHooks::statusText(const std::string& text) { statusTexts.push_back(text); }
void ScriptedUserHooks::notifyMainWindow(int command) { mainWindowCommands.push_back(command); }

int ScriptedUserHooks::messageBox(const std::string& caption, const std::string& text, unsigned style)
{
    const int answer = m_nextAnswer < answers.size() ? answers[m_nextAnswer++] : DefaultMessageBoxAnswer(style);
    messages.push_back({caption, text, style, answer});
    return answer;
}

int ScriptedUserHooks::askEvaporationRange(const EvaporationRangeFragment& fragment, int& kind, int& lastZ)
{
    const RangeAnswer scripted = m_nextRangeAnswer < rangeAnswers.size() ? rangeAnswers[m_nextRangeAnswer++]
                                                                           : RangeAnswer{};
    rangeQuestions.push_back({fragment, kind, lastZ, scripted.answer});
    if (scripted.answer == IDOK && !scripted.keepLastZ)
        lastZ = scripted.lastZ;
    if (scripted.typedCrossSection)
        kind = -1;
    return scripted.answer;
}

std::optional<std::uint32_t> ScriptedUserHooks::chooseColor(std::uint32_t initial)
{
    colorRequests.push_back(initial);
    if (m_nextColorAnswer < colorAnswers.size())
        return colorAnswers[m_nextColorAnswer++];
    return std::nullopt;
}

bool ScriptedUserHooks::playSound(const std::string& path, bool wait)
{
    sounds.push_back({path, wait});
    return soundsPlay;
}

bool ScriptedUserHooks::openDocument(const std::string& pathOrUrl)
{
    openedDocuments.push_back(pathOrUrl);
    return documentsOpen;
}

bool ScriptedUserHooks::startProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    startedPrograms.emplace_back(program, arguments);
    return programsStart;
}

} // namespace zefo
