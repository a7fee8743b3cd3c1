#pragma once
// The logic of the nucleon pick-up dialog: it edits the pick-up settings in place (each cell stores its
// value at once), computes the channels of the current pick-up mode, writes them as an evaporation input
// list and tells the dialog which buttons are usable and what its file line says.
//
// Flags: file set (the current list name names a file), calculated (the table holds results of the
// current settings), written (those results were saved by this dialog). A calculation sets calculated
// and clears written; a cell change clears both; a change of mode or cross-section mode clears calculated.
#include "calculators/pickup_channels.h"

#include <memory>
#include <string>
#include <string_view>

namespace zefo {

class Fireball;
struct FireballParameters;

class PickupModel {
public:
    static constexpr const char* kNoFile = "no file";
    static constexpr const char* kWriteHint = "it is necessary to write results to file!";
    static constexpr int kCells = 6;         // Eabrasion, Epickup, Estart, Width, Lambda, manual total
    static constexpr double kDefaultManualTotal_mb = 100.0;

    // settings: the option record ([ProtonPickup] fields); csevFileName: the current list name (absolute, or
    // relative to crossSectionsFolder). Both not owned and edited in place.
    PickupModel(s_option& settings, std::string& csevFileName, std::string crossSectionsFolder);
    ~PickupModel();

    // Builds the target-side abrasion model for the reaction (read in cross-section mode 0); its tables
    // have binCount bins (the options' Options::CurrentDistributionPoints).
    void PrepareTargetSide(const FireballParameters& parameters, int binCount, const Cproj& projectile,
                           const Compound& target);

    double CellValue(int index) const;
    // Stores the cell's text (at most 30 characters, read as by atof: text that is no number stores 0).
    void SetCellText(int index, std::string_view text);
    int Mode() const;                        // 1, 2 or 3 (the stored value, as the table chooser reads it)
    void SetMode(int mode);
    int CrossSectionMode() const;
    void SetCrossSectionMode(int cs);
    double ManualTotal() const { return m_manualTotal_mb; }

    // The channels of the current table for the reaction (its settings are taken from the option record).
    void Calculate(PickupReaction reaction);
    // Writes the current table to path. Success: path becomes the current list name (relative to the
    // cross-sections folder when it lies there), file set and written. Failure: false with the reason;
    // the name and any file of that name stay as they were.
    [[nodiscard]] bool Save(const std::string& path, PickupReaction reaction, std::string* error);
    // The save dialog was cancelled.
    void SaveCancelled() { m_fileSet = false; }

    bool CalculateEnabled() const { return !m_calculated; }
    bool SaveEnabled() const { return m_calculated; }
    bool ViewEnabled() const { return m_written; }   // View and the two plots
    bool FileSet() const { return m_fileSet; }
    bool Calculated() const { return m_calculated; }
    bool Written() const { return m_written; }
    std::string FileLine() const;
    std::string AbsoluteFileName() const;
    const std::string& CrossSectionsFolder() const { return m_folder; }

    const s_pickup_statistics& Statistics() const { return m_statistics; }
    const std::vector<s_pickup_channel>& CurrentTable() const;

private:
    double* cellField(int index);
    PickupReaction withSettings(PickupReaction reaction) const;

    s_option& m_settings;           // not owned
    std::string& m_fileName;        // not owned
    std::string m_folder;
    double m_manualTotal_mb = kDefaultManualTotal_mb;
    PickupTables m_tables;
    s_pickup_statistics m_statistics;
    std::unique_ptr<Fireball> m_targetFireball;
    bool m_fileSet;
    bool m_calculated = false;
    bool m_written = false;
};

} // namespace zefo
