/*
 * Converts a material record between its comma-separated text in an ini section and the Compound
 * object. Reading strips the trailing comment, then walks the fields by comma, handing each to a
 * setter as soon as it is parsed; writing formats the same fields in the same order, so the two
 * sides must change together. The overloads taking a path wrap this in a load and, for writing, a
 * save of the whole file.
 */
#include "settings/compound_ini.h"

#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "platform/ProfileFile.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr std::size_t kDetectorLength = 199;

// The value without its comment.
std::string withoutComment(std::string text)
{
    // The comments written below contain commas themselves. Left in place, "2,0 ; Number,State"
    // would give the walk a third field, "State", and it would be taken as a thickness.
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string::npos)
        text.erase(semicolon);
    return text;
}

// Walks the comma-separated fields of a value: the first from the start, each next one after a comma.
class CommaWalk {
public:
    explicit CommaWalk(std::string text) : m_text(std::move(text)) {}
    // The text runs on past the first field; callers rely on the number parsers stopping at the
    // comma. The pointer, like those from next(), points into m_text and is good only while this
    // object lives.
    const char* first() const { return m_text.c_str(); }
    // The text after the next comma, or null when there is none.
    const char* next()
    {
        const std::size_t comma = m_text.find(',', m_position);
        if (comma == std::string::npos)
            return nullptr;
        // For "2,0,500000" the first call returns "0,500000" and the second "500000". A further
        // call finds no comma, leaves the position alone and returns null.
        m_position = comma + 1;
        return m_text.c_str() + m_position;
    }
private:
    std::string m_text;
    std::size_t m_position = 0;
};

int intOf(const char* text) { return static_cast<int>(ParseLeadingLong(text)); }

std::string ingredientKey(int n) { return StringPrintf("ingradient%1d", n); }

} // namespace

void ReadCompoundFromIni(const ProfileFile& file, std::string_view section, Compound& material,
                         std::string_view defaultText)
{
    std::string detector = file.getString(section, "detector", defaultText);
    if (detector.size() > kDetectorLength)
        detector.resize(kDetectorLength);
    CommaWalk fields(withoutComment(detector));
    // The cap keeps the element loop inside the material's slots; a zero or negative number sets
    // no element.
    const int count = std::min(intOf(fields.first()), Compound::kIngredients);

    bool densityRead = false;
    double density = 0.0;
    if (const char* unitText = fields.next()) {
        const int unit = intOf(unitText);
        // The unit is applied only together with a thickness. Each nested level needs the field
        // before it, so a short record leaves the later properties as the material had them.
        if (const char* thickness = fields.next()) {
            material.SetThickness(ParseLeadingDouble(thickness), unit);
            if (const char* densityText = fields.next()) {
                density = ParseLeadingDouble(densityText);
                densityRead = true;
                material.SetDensity(density);
                if (const char* angle = fields.next()) {
                    material.SetAngle(ParseLeadingDouble(angle));
                    if (const char* gas = fields.next()) {
                        if (intOf(gas) != 0)
                            material.SetGas();
                        else
                            material.SetSolid();
                    }
                }
            }
        }
    }

    // Starts at 1, so the first element is never switched off here.
    for (int i = 1; i < Compound::kIngredients; ++i)
        material.SetIngredientUsed(i, false, true);
    for (int i = 0; i < count; ++i) {
        // Used when the element's key is missing: the first gets Z 1, 10 atoms, mass 1, and later
        // ones Z 6, 4 atoms, mass 12.
        const char* const fallback = i == 0 ? "1,10,1" : "6,4,12";
        CommaWalk element(withoutComment(file.getString(section, ingredientKey(i + 1), fallback)));
        material.SetIngredientUsed(i, true, false);
        // Out-of-range numbers are pulled to the nearest limit: 0 becomes 1 and 120 becomes 100.
        material.SetIngredientZ(i, std::clamp(intOf(element.first()), 1, 100), false);
        if (const char* atoms = element.next()) {
            // A count below 1 is refused by the material and the element keeps its count.
            (void)material.SetIngredientAtoms(i, intOf(atoms), false);
            if (const char* mass = element.next())
                material.SetIngredientMass(i, ParseLeadingDouble(mass));
        }
    }
    // Switching elements recomputed the density from them; the density read is what the file says.
    if (densityRead)
        material.SetDensity(density);
}

void WriteCompoundToIni(ProfileFile& file, std::string_view section, const Compound& material)
{
    file.setString(section, "detector",
                   StringPrintf("%1d,%1d,%.7g,%.7g,%.3f,%1d  ; Number,State,Thickness,density,angle,SolidGas",
                                material.CountIngredients(), material.UnitIndex(), material.GetThickness(),
                                material.GetDensity(), material.GetAngle(), material.GasFlag()));
    // Keys are numbered by elements in use, not by slot: with slots 0 and 2 used, slot 2 is
    // written as the second key and is read back into slot 1.
    int n = 0;
    for (int i = 0; i < Compound::kIngredients; ++i) {
        if (!material.IngredientUsed(i))
            continue;
        file.setString(section, ingredientKey(++n),
                       StringPrintf("%d,%d,%.3f   ; Z,Atoms,Mass", material.GetElementZ(i),
                                    material.GetElementInt(i), material.GetElementValue(i)));
    }
}

void ReadCompoundFromIni(const std::filesystem::path& file, std::string_view section, Compound& material,
                         std::string_view defaultText)
{
    ProfileFile profile;
    profile.load(file);
    ReadCompoundFromIni(profile, section, material, defaultText);
}

Result<bool> WriteCompoundToIni(const std::filesystem::path& file, std::string_view section,
                                const Compound& material)
{
    ProfileFile profile;
    std::error_code ec;
    // A file that exists but fails to load is refused, since saving would replace its contents
    // with little more than this record. A file that does not exist is no error and is created by
    // the save.
    if (!profile.load(file) && std::filesystem::exists(file, ec))
        return Result<bool>::failure(
            0, StringPrintf("\"%s\" cannot be read; it was not changed.", file.c_str()));
    WriteCompoundToIni(profile, section, material);
    std::string error;
    if (!profile.save(file, &error))
        return Result<bool>::failure(0, error);
    return Result<bool>::success(true);
}

} // namespace zefo
