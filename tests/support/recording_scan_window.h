#pragma once
// A scan command's window that records what the command asked of it, in order; ESC comes from the test.
#include "resultplots/scan_command_window.h"

#include <string>
#include <vector>

namespace zefo::test {

// Records the window's side of a scan command in order; ESC comes from the test.
template <class Interface>
class RecordingScanWindow : public Interface {
public:
    int escapeAtPoll = 0;   // the n-th poll (from 1) reports ESC; 0 never
    std::vector<std::string> calls;
    std::vector<int> percents;
    int openRuns = 0;   // BeginRun minus EndRun

    void BeginCommand() override { calls.push_back("begin command"); }
    void EndCommand() override { calls.push_back("end command"); }
    void OpenPlot(const char* caption) override { calls.push_back(std::string("plot ") + caption); }
    void BeginRun() override
    {
        calls.push_back("begin run");
        ++openRuns;
    }
    void EndRun() override
    {
        calls.push_back("end run");
        --openRuns;
    }
    ScanHooks StartProgress(const char* caption) override
    {
        calls.push_back(std::string("progress ") + caption);
        ScanHooks hooks;
        hooks.escapePressed = [this] { return escapeAtPoll > 0 && ++polls >= escapeAtPoll; };
        hooks.progress = [this](int percent, const std::string&) { percents.push_back(percent); };
        hooks.clockSeconds = [] { return 0.0; };
        return hooks;
    }
    void EndProgress() override { calls.push_back("end progress"); }
    void Finished() override { calls.push_back("finished"); }

private:
    int polls = 0;
};

// The windows of a scan that ran to its end, in the order the user meets them: question, busy, plot,
// running calculation with its progress, the plot filled after the line was given back, and the end.
inline std::vector<std::string> WindowsOfAScan(const std::string& caption)
{
    return {"ask", "begin command", "plot " + caption, "begin run", "progress " + caption, "end progress",
            "end run", "show", "finished", "end command"};
}

} // namespace zefo::test
