#include "support/dbf_fixture.h"

#include <shapefil.h>

#include "base/number_text.h"

namespace zefo::test {

bool WriteDbfTable(const std::filesystem::path& path, const std::vector<DbfField>& fields,
                   const std::vector<std::vector<std::string>>& records)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    DBFHandle h = DBFCreate(path.c_str());
    if (!h)
        return false;
    bool ok = true;
    for (const DbfField& f : fields)
        ok = ok && DBFAddField(h, f.name.c_str(), f.type == 'N' ? FTDouble : FTString, f.width, f.decimals) >= 0;
    for (std::size_t r = 0; ok && r < records.size(); ++r) {
        const int record = static_cast<int>(r);
        for (std::size_t f = 0; ok && f < fields.size(); ++f) {
            const std::string cell = f < records[r].size() ? records[r][f] : std::string();
            const int field = static_cast<int>(f);
            if (fields[f].type == 'N')
                ok = cell.empty() ? DBFWriteNULLAttribute(h, record, field)
                                  : DBFWriteDoubleAttribute(h, record, field, ParseLeadingDouble(cell.c_str()));
            else
                ok = DBFWriteStringAttribute(h, record, field, cell.c_str());
        }
    }
    DBFClose(h);
    return ok;
}

std::vector<DbfField> CharacterFields(int n, int width)
{
    std::vector<DbfField> fields;
    for (int i = 1; i <= n; ++i) {
        DbfField field{"F", width};
        field.name += std::to_string(i);   // (not "F" + ...: GCC 12 warns falsely on that form)
        fields.push_back(field);
    }
    return fields;
}

} // namespace zefo::test
