#pragma once
// The default detector resolutions ([Resolution]). Times in ns, X and Y in mm.
namespace zefo {

struct s_resolution_options {
    int defectInMicron = 1;          // "Material defect procent or micron": 0 percent, 1 micron in force
    double defectPercent = 0.1;      // "Material defect value procent"
    double defectMicron = 1.0;       // "Material defect value micron" (0.5 when the key is missing)
    int energyInMeV = 1;             // "Energy procent or MeV": 0 percent, 1 MeV in force
    double energyPercent = 0.1;      // "Energy value procent"
    double energyMeV = 0.2;          // "Energy value MeV"
    double timeResolution = 0.1;     // "Time Resolution", ns
    double xResolution = 0.2;        // "Xspace Resolution", mm (0.3 when the key is missing)
    double yResolution = 0.2;        // "Yspace Resolution", mm (0.3 when the key is missing)

    // What the option file gives for missing keys (the start values above are the program's own).
    static s_resolution_options FileDefaults()
    {
        return {1, 0.1, 0.5, 1, 0.1, 0.2, 0.1, 0.3, 0.3};
    }
    bool operator==(const s_resolution_options&) const = default;
};

} // namespace zefo
