#include "views/rate_tables.h"

#include "nucdata/CSfile.h"
#include "views/web_addresses.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr const char* kRatesFolder = "bin/rates/";   // under the program folder

constexpr RateTableFiles kTables[kRateTableCount] = {
    {"VOTL_rate.cs", "VOTL_rate.iso", "VOTL_rate.isolist", "VOTL PAC35 rates"},
    {"DURM_rate108.cs", "DURM_rate108.iso", "DURM_rate108.isolist", "DURM fast beam rates (v.1.08) : 400 kW"},
    {"DURM_rate107.cs", "DURM_rate107.iso", "DURM_rate.isolist", "DURM rates (v.1.07)"},
    {"ISOL_rate.cs", "", "", "ISOL rates (v.1.0)"},
    {"DURM_rate108a.cs", "DURM_rate108a.iso", "DURM_rate108a.isolist",
     "DURM fast beam rates (v.1.08a) : 1st year"},
    {"DURM_rate108b.cs", "DURM_rate108b.iso", "DURM_rate108b.isolist",
     "DURM fast beam rates (v.1.08b) : 2nd year"},
};

constexpr const char* kEpax215 =
    "the EPAX 2.15 cross section parameterization for fragmentation and the ZEFO$++$ 3EER model for in-flight "
    "fission.";

} // namespace

const RateTableFiles& RateTable(int index)
{
    return kTables[(index >= 0 && index < kRateTableCount) ? index : 0];
}

std::array<std::string, 3> RateTableLabels(int index)
{
    const WebAddresses& web = ProgramWebAddresses();
    switch (index) {
    case 1:
        return {"$" + web.rateTableSite + "durm/rates/durmrates.html$"
                    "  1us flight is taken into accout. The rates are estimated based on",
                kEpax215, "Primary beam intensities and energies based on 400 kW and 200 MeV/u for $238$U"};
    case 2:
        return {"No corrections for half-lives.  The rates are estimated based on",
                "the EPAX 3.01 cross section parameterization for fragmentation and the ZEFO++ 3EER model for "
                "in-flight fission.",
                "Primary beam intensities and energies based on 400 kW and 200 MeV/u for $238$U"};
    case 3:
        return {"p (70MeV,1 mA) + $238$U,     with 10 ms extraction and 5% efficiency",
                "Use \"" + web.documentationBase + "9_8/ISOL/ISOLatZEFO.pdf\" for details, and how to change "
                "parameters",
                "Target fission has been assumed. Rates were calculated with the ZEFO$++$ Abrasion-Fission model."};
    case 4:
        return {"1st year operation! 9 beams @ I=10kW. 1us flight is taken into accout. The rates are estimated "
                "based on",
                kEpax215, "Primary beam intensities and energies based on 10 kW and 200 MeV/u for $238$U"};
    case 5:
        return {"2nd year operation! 13 beams @ I=50kW.  1us flight is taken into accout. The rates are "
                "estimated based on",
                kEpax215, "Primary beam intensities and energies based on 50 kW and 200 MeV/u for $238$U"};
    default:
        return {"$" + web.rateTableSite + "durm/rates/votl_pac35_rates.html$"
                    "   The rates are estimated based on",
                "the EPAX 2.15 cross section parameterization for fragmentation and the ZEFO++ 3EER model for "
                "in-flight fission.",
                "Primary beam intensities and energies have been used from the PAC35 beam list"};
    }
}

std::string RateTablePath(const std::string& programFolder, int index)
{
    return programFolder + kRatesFolder + RateTable(index).rateFile;
}

std::string MissingRateTableText(int index)
{
    return std::string("Needs the rate table \"") + RateTable(index).rateFile + "\" in the folder \"" +
           kRatesFolder +
           "\" of the program's folder. The program does not ship it: the table is the facility's own "
           "prediction, not public data.";
}

RateTableRead ReadRateTable(const std::string& programFolder, int index, bool beams,
                            void (*progress)(void* context, int percent), void* context)
{
    RateTableRead read;
    const RateTableFiles& table = RateTable(index);
    const std::string folder = programFolder + kRatesFolder;
    const std::string rateFile = folder + table.rateFile;

    CSfile file;
    file.SetFileNameAndComment(rateFile.c_str(), nullptr);
    file.ApprovePath(rateFile);   // the installation's own file
    std::string error;
    const int result = file.Read(1, &error);
    if (result == -2) {
        read.messageText = MissingRateTableText(index) + "\nThat folder is " + folder;
        read.messageCaption = "File is absent!";
        return read;
    }
    if (result < 0) {
        read.messageText = error.empty() ? rateFile : error;
        read.messageCaption = "Error!";
        return read;
    }
    const int count = file.Count();
    if (count == 0) {
        read.messageText = rateFile;
        read.messageCaption = "No data in the file!!";
        return read;
    }

    RateTablePoints& p = read.points;
    p.graphKind = beams ? 35 : 25;
    if (table.statusFile[0] != '\0')
        p.statusPath = folder + table.statusFile;
    if (table.listFile[0] != '\0')
        p.listPath = folder + table.listFile;
    p.N.reserve(static_cast<std::size_t>(count));
    p.Z.reserve(static_cast<std::size_t>(count));
    p.rates.reserve(static_cast<std::size_t>(count));
    double left = 1e15, bottom = 1e15, right = -1e15, top = -1e15;
    double low = 1e15, high = -1e15;
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(context, i * 100 / count);
        const double n = file.GetItemN(i), z = file.GetItemZ(i), rate = file.GetCrossSection(i);
        p.N.push_back(n);
        p.Z.push_back(z);
        p.rates.push_back(rate);
        left = std::min(left, n - 0.5);
        right = std::max(right, n + 0.5);
        bottom = std::min(bottom, z - 0.5);
        top = std::max(top, z + 0.5);
        low = std::min(low, rate);
        high = std::max(high, rate);
    }
    p.xMin = left - 0.1;
    p.xMax = right + 0.1;
    p.yMin = bottom - 0.1;
    p.yMax = top + 0.1;
    p.rateMin = low;
    p.rateMax = high;
    read.ok = true;
    return read;
}

} // namespace zefo
