#pragma once
// The distribution debug file "distrib.txt" in the user folder: one line per dump of a distribution while
// the preference "Distribution Debugging Mode" is on. The file is emptied when the first dump opens it, stays
// open between dumps and is closed by the first dump after the switch went off. It is a diagnostic log that
// grows line by line, so it is written directly rather than through a temporary file.
#include <cstdio>
#include <string>

namespace zefo {

struct NumericServices;
struct Options;

class DistributionDebugLog {
public:
    DistributionDebugLog() = default;
    ~DistributionDebugLog();
    DistributionDebugLog(const DistributionDebugLog&) = delete;
    DistributionDebugLog& operator=(const DistributionDebugLog&) = delete;

    // The open file of services while the switch of options is on (opened in their user folder on first
    // use; null when it cannot be opened); null and the file closed while the switch is off.
    static std::FILE* Current(NumericServices& services, const Options& options);

    bool isOpen() const { return m_file != nullptr; }
    void close();

private:
    std::FILE* m_file = nullptr;
};

// Whether the distribution debugging mode is on for a calculation with these options and services: the
// options' switch, unless a stored fragment of the calculation ended the dumps.
bool DistributionDebugOn(const Options& options, const NumericServices& services);

} // namespace zefo
