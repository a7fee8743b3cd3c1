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

bool DistributionDebugOn(const Options& options, const NumericServices& services)
{
    return options.option.distributionDebug && !services.distributionDebugEnded;
}

std::FILE* DistributionDebugLog::Current(NumericServices& services, const Options& options)
{
    if (!DistributionDebugOn(options, services)) {
        if (services.distributionDebugLog)
            services.distributionDebugLog->close();
        return nullptr;
    }
    DistributionDebugLog& log = MadeOnFirstUse(services.distributionDebugLog);
    if (!log.m_file) {
        const std::string path = options.paths.userFolder + "distrib.txt";
        log.m_file = std::fopen(path.c_str(), "w+");   // emptied on opening; retried while it fails
    }
    return log.m_file;
}

} // namespace zefo
