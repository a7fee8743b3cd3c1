#pragma once
// Successive ionisation energies of the elements Z = 1..110 and, for each charge state, the total binding
// energy of the electrons still bound; read from the installation's "bin\ionization.csv". Ion masses add
// the binding of the removed electrons (Celement::IonMass). Energies in eV.
//
// File: one entry a line, "Z, k, energy, flag[, note]": k electrons on the ion before the ionisation
// (charge state q = Z - k), the energy to remove one more, and a flag that is nonzero when the rest of the
// line is a reference note; a line without a note shares the last note read.
#include <memory>
#include <string>
#include <vector>

namespace zefo {

// One charge state of one element.
class s_ion_local {
public:
    // Clears the entry, then stores the energy and the note (a copy of it when owns is set; lines without
    // their own note share the previous one). -1 when owns is set without a note, else 0.
    int Set(double energy_eV, bool owns, std::shared_ptr<const std::string> note);
    // Zeroes the entry: the result adds 1 when the energy was nonzero and 2 when an own note was freed.
    int Clear();
    const char* Note() const { return m_note ? m_note->c_str() : nullptr; }
    const std::shared_ptr<const std::string>& SharedNote() const { return m_note; }

    double energy = 0.0;      // eV, to remove one more electron from this charge state; 0 when not read
    double boundTotal = 0.0;  // eV, sum over this and all higher charge states: the electrons still bound
    bool ownsNote = false;
    int noteClass = 0;        // the digit 0..7 after the note's last '.', else 0

private:
    std::shared_ptr<const std::string> m_note;
};

// One element: max(Z, 1) charge states.
struct s_ion_z {
    std::vector<s_ion_local> states;
    int count() const { return static_cast<int>(states.size()); }
};

class s_ionization {
public:
    static constexpr int kMaxZ = 110;
    static constexpr int kMaxLineLength = 199;   // characters of a line that are read

    // Reads the table from path and computes the totals; a file that cannot be opened leaves every energy
    // at 0 and the status at -1.
    explicit s_ionization(const std::string& path);

    // The entry of element Z (values above 110 read as 110) and charge state q; null for a q outside
    // 0..max(Z, 1) - 1 or a negative Z.
    const s_ion_local* GetEntry(int Z, int q) const;
    s_ion_local* GetEntry(int Z, int q);
    // Total binding (eV) of the electrons left on the ion of charge q; 0 when q is not below the element's
    // number of charge states.
    double GetEnergy(int Z, int q) const;
    // The ground-state configuration of the ion of charge q (the entry's note); a single blank when q is
    // not below Z or the entry has no note.
    std::string GetShellText(int Z, int q) const;
    // Energy (eV) to remove one more electron from the ion of charge q; 0 when q is not below Z.
    double GetIonisationEnergy(int Z, int q) const;
    // The principal quantum number 0..7 of the ion's outer shell (the entry's noteClass); 0 when q is not
    // below Z.
    int GetOuterShell(int Z, int q) const;

    int status() const { return m_status; }                // 0 read, -1 the file could not be opened
    int rejectedLines() const { return m_rejected; }       // lines of the last read that were skipped
    int storedEntries() const { return m_stored; }
    const char* LastNote() const { return m_lastNote ? m_lastNote->c_str() : nullptr; }

private:
    void readFile(const std::string& path);
    bool readLine(const std::string& line);
    void computeTotals();

    std::vector<s_ion_z> m_elements;   // index Z = 0..110
    int m_status = 0;
    int m_rejected = 0;
    int m_stored = 0;
    std::shared_ptr<const std::string> m_lastNote;
};

} // namespace zefo
