#include "utilities/fortran_to_c.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace zefo {

namespace {

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// The text with every occurrence of from replaced by to.
std::string replacedAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

Result<FortranToCRun> PrepareFortranToC(const std::filesystem::path& source, const std::filesystem::path& workFolder,
                                        const FortranToCOptions& options)
{
    std::error_code ec;
    if (source.empty() || !std::filesystem::is_regular_file(source, ec))
        return Result<FortranToCRun>::failure(1, "The FORTRAN file " + quoted(source) + " was not found.");
    FortranToCRun run;
    run.workFolder = workFolder;
    run.input = workFolder / (source.stem().string() + ".f");
    run.output = workFolder / (source.stem().string() + ".c");
    std::filesystem::copy_file(source, run.input, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        return Result<FortranToCRun>::failure(
            2, "The FORTRAN file " + quoted(source) + " could not be read: " + ec.message() + ".");
    run.arguments = {"-d", workFolder.string()};
    if (options.sourceAsComments)
        run.arguments.push_back("-c");
    if (options.checkSubscripts)
        run.arguments.push_back("-C");
    if (options.automaticLocals)
        run.arguments.push_back("-a");
    // INCLUDE files lie beside the source, not beside the copy. The folder is absolute, so that it cannot
    // read as the translator's -I2 or -I4.
    run.arguments.push_back("-I" + std::filesystem::absolute(source, ec).parent_path().string());
    // An absolute name cannot be taken for an option, whatever the file is called.
    run.arguments.push_back(run.input.string());
    return Result<FortranToCRun>::success(std::move(run));
}

FortranToCOutcome FortranToCResult(const FortranToCRun& run, const std::filesystem::path& source, RunEnd end,
                                   int exitCode, const std::string& diagnostics)
{
    // The translator names the copy it was given; the user knows the source.
    FortranToCOutcome outcome;
    outcome.diagnostics = replacedAll(diagnostics, run.input.string(), source.string());
    const bool hasMessages = outcome.diagnostics.find_first_not_of(" \t\r\n") != std::string::npos;
    const std::string name = source.filename().string();
    switch (end) {
    case RunEnd::Stopped:
        outcome.message = "The translation of " + name + " was stopped.";
        return outcome;
    case RunEnd::TimedOut:
        outcome.message = "f2c did not finish " + name + " within " + std::to_string(kFortranToCTimeout_ms / 1000) +
                          " s and was stopped.";
        return outcome;
    case RunEnd::Crashed:
        outcome.message = "f2c ended abnormally while translating " + name + ".";
        return outcome;
    case RunEnd::Finished:
        break;
    }
    if (exitCode != 0) {
        outcome.message = "f2c could not translate " + name + " (exit code " + std::to_string(exitCode) + ")" +
                          (hasMessages ? ": see its messages." : ".");
        return outcome;
    }
    std::ifstream in(run.output, std::ios::binary);
    if (!in) {
        outcome.message = "f2c wrote no C file for " + name + ".";
        return outcome;
    }
    outcome.cText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Its first comment names the file translated: the source, not the copy that is deleted.
    outcome.cText = replacedAll(std::move(outcome.cText), run.input.string(), source.string());
    outcome.converted = true;
    const auto lines = std::count(outcome.cText.begin(), outcome.cText.end(), '\n');
    outcome.message = "Translated " + name + " into " + std::to_string(lines) + " lines of C" +
                      (outcome.diagnostics.find("Warning") != std::string::npos ? ", with warnings." : ".");
    return outcome;
}

std::string FortranToCMissingText()
{
    return "The FORTRAN-to-C translator f2c is not installed, so nothing can be converted. "
           "Install it with your package manager (Debian and Ubuntu: sudo apt-get install f2c) and open the "
           "assistant again.";
}

std::filesystem::path SuggestedCFile(const std::filesystem::path& source)
{
    std::filesystem::path suggested = source;
    return suggested.replace_extension(".c");
}

Result<bool> SaveCText(const std::filesystem::path& path, const std::string& cText)
{
    std::string error;
    if (!WriteFileAtomically(path, cText, &error))
        return Result<bool>::failure(1, error);
    return Result<bool>::success(true);
}

} // namespace zefo
