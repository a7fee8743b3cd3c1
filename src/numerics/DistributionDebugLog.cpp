#include "numerics/DistributionDebugLog.h"

#include "numerics/NumericServices.h"
#include "options/Options.h"
#include "base/made_on_first_use.h"

namespace zefo {

DistributionDebugLog::~DistributionDebugLog() { close(); }

void DistributionDebugLog::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

std::FILE* DistributionDebugLog::Current()
{
    if (!CurrentOptions().option.distributionDebug) {
        if (CurrentNumericServices().distributionDebugLog)
            CurrentNumericServices().distributionDebugLog->close();
        return nullptr;
    }
    DistributionDebugLog& log = MadeOnFirstUse(CurrentNumericServices().distributionDebugLog);
    if (!log.m_file) {
        const std::string path = CurrentOptions().paths.userFolder + "distrib.txt";
        log.m_file = std::fopen(path.c_str(), "w+");   // emptied on opening; retried while it fails
    }
    return log.m_file;
}

} // namespace zefo
