#include "dialogs/montecarlo/isotope_list_file.h"

#include "base/number_text.h"
#include "base/text_lines.h"
#include "dialogs/montecarlo/mc_plot_texts.h"
#include "platform/AtomicFile.h"
#include "platform/user_hooks.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zefo {

namespace {

constexpr int kListLineLength = 1000;   // lines are read up to 999 characters
constexpr const char* kListWarningCaption = "Check Isolist file!";

// Reads the next integer field; false when the line holds none.
bool readListField(int& value, const char*& pos, bool& more)
{
    if (!pos || !SkipSeparators(pos))
        return false;
    pos = ReadIntToken(value, pos);
    more = pos != nullptr;
    return true;
}

} // namespace

std::vector<std::string> IsotopeListReading::ReportLines(const std::string& file) const
{
    std::vector<std::string> out = {" ", "File: " + file, " ", " ", "_______LINES_______", " ",
                                    StringPrintf("Total:\t%d", lines), StringPrintf("Good:\t%d", good),
                                    StringPrintf("Bad:\t%d", bad), StringPrintf("Trouble:\t%d", trouble),
                                    " ", " ", "______Reactions_____", " "};
    for (int m = 0; m < static_cast<int>(mechanisms.size()); ++m)
        if (mechanisms[static_cast<std::size_t>(m)] != 0)
            out.push_back(StringPrintf("%02d__%s:\t%d", m, McMechanismShortName(m),
                                       mechanisms[static_cast<std::size_t>(m)]));
    return out;
}

IsotopeListReading ReadIsotopeList(CalculatedFragmentStore& store, const Ccalc& work,
                                   const std::filesystem::path& file, UserHooks& hooks)
{
    IsotopeListReading r;
    ClearSecondFragmentStore(store);
    // A regular file only: a folder is no empty list, and a FIFO would hold the open until written to.
    std::string why;
    FileHandle opened = OpenTextFile(file, &why);
    if (!opened) {
        hooks.messageBox("File open error!", why, MB_OK | MB_ICONSTOP);   // the path and the reason
        r.result = -1;
        return r;
    }
    std::FILE* in = opened.get();
    Ccalc entry(work);
    entry.SizeValueArray();
    entry.SetValuesToOne();
    entry.SizeChargeStates();
    const int states = entry.GetChargeStateCount();

    char line[kListLineLength];
    // Byte-order marks at the start of a line are no part of it: files joined, each saved as "UTF-8 with
    // BOM", hold one in front of a later line, whose Z then read as no number and the line as bad.
    bool lineStart = true;
    for (;;) {
        if (lineStart)
            SkipByteOrderMarks(in);
        const long start = std::ftell(in);
        if (!std::fgets(line, sizeof line, in))
            break;
        // A piece of a longer line goes on the next read, which is no line start (a NUL may sit in a line:
        // the length comes from the file position).
        const long length = std::ftell(in) - start;
        lineStart = length <= 0 || line[length - 1] == '\n';
        ++r.lines;
        if (line[0] == '!' || line[0] == ';')
            continue;
        // A file written on another system ends its lines with CR LF: the CR belongs to the line end. (Read
        // as data it would be taken for the reaction marker, and every line without "R" would be bad.)
        line[std::strcspn(line, "\r\n")] = '\0';

        int Z = 0, N = 0, mechanism = 0;
        bool more = false;
        const char* pos = line;
        if (!readListField(Z, pos, more) || !more || !readListField(N, pos, more)) {
            ++r.bad;
            continue;
        }
        // The reaction follows the first "R" after N; without one the next field is the mechanism.
        const char* rest = pos;
        if (const char* marker = rest ? std::strchr(rest, 'R') : nullptr) {
            pos = marker + 1;
        } else {
            r.reactionAbsent = true;
        }
        if (!readListField(mechanism, pos, more) || Z < 1 || Z > 200 || N < 0 || N > 200 || mechanism < 0 ||
            mechanism > 8) {
            ++r.bad;
            continue;
        }
        entry.SetZN(Z, N);
        entry.SizeChargeStates();
        entry.SetAllChargeStates(Z);
        entry.SetMechanism(mechanism);
        ++r.mechanisms[static_cast<std::size_t>(mechanism)];

        bool trouble = false;
        for (int i = 0; i < states; ++i) {
            int q = 0;
            bool follows = false;
            if (!more || !readListField(q, pos, follows))
                q = 0;
            if (q > 0 && q <= Z && (follows || i == states - 1)) {
                entry.SetChargeState(i, q);
                more = follows;
                continue;
            }
            for (int k = i; k < states; ++k)
                entry.SetChargeState(k, Z);
            trouble = true;
            r.chargeStatesShort = true;
            break;
        }
        if (trouble)
            ++r.trouble;
        else
            ++r.good;
        AddToSecondFragmentStore(store, entry);
    }

    if (r.chargeStatesShort)
        hooks.messageBox(kListWarningCaption,
                         "Number of charge states in file less the number of dispersive blocks in the current "
                         "configuration!",
                         MB_OK | MB_ICONINFORMATION);
    else if (r.reactionAbsent)
        hooks.messageBox(kListWarningCaption, "For one of isotopes the reaction parameter was absent!",
                         MB_OK | MB_ICONINFORMATION);
    return r;
}

std::string IsotopeListText(const CalculatedFragmentStore& store)
{
    std::string text = "; Z\tN\tReaction\tQ1\tQ2.. \n";
    const int count = std::min(store.Top() + 1, CalculatedFragmentStore::kSecondCapacity);
    for (int i = 0; i < count; ++i) {
        const Ccalc& f = store.Entry(i);
        text += StringPrintf("%d\t%d\tR%d", f.GetZ(), f.GetN(), f.GetMechanism());
        for (int q : f.ChargeStates())
            text += StringPrintf("\t%d+", q);
        text += "\n";
    }
    return text;
}

bool WriteIsotopeList(const CalculatedFragmentStore& store, const std::filesystem::path& file, std::string* error)
{
    return WriteFileAtomically(file, IsotopeListText(store), error);
}

} // namespace zefo

namespace zefo {

IsotopeListFileModel::IsotopeListFileModel(const std::string& file, std::filesystem::path filesFolder)
    : m_filesFolder(std::move(filesFolder)), m_file(file)
{
    if (!m_file.empty())
        MakeFullPath(m_file, m_filesFolder.string());
}

std::string IsotopeListFileModel::FileNameText() const
{
    return HasFile() ? StripPathAndExtension(m_file, 1) : std::string(kAbsent);
}

std::string IsotopeListFileModel::RowsText(int listed) const
{
    return HasFile() ? StringPrintf("%d", listed) : std::string(" ");
}

FileDialogData IsotopeListFileModel::DialogData() const
{
    FileDialogData data;
    SplitFileNameAndFolder(m_filesFolder.string(), HasFile() ? m_file : std::string(), data);
    if (!HasFile())
        data.initialDir = m_filesFolder.string();
    data.filter = kIsotopeListFilter;
    data.defaultExt = "listiso";
    return data;
}

std::string IsotopeListFileModel::Accepted() const
{
    std::string name = m_file;
    if (!name.empty())
        RemovePathPrefix(name, m_filesFolder.string());
    return name;
}

} // namespace zefo
