#include "settings/schema_text.h"

#include "beamline/Calibration.h"
#include "montecarlo/o_gate.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "settings/DocumentSchema.h"
#include "settings/entry_codec.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace zefo::test {

std::string WriteSchemaText(const DocumentSchema& schema)
{
    std::string text;
    for (const SchemaSection& section : schema.sections) {
        text += "[" + section.name + "]\n";
        for (const SchemaEntry& entry : section.entries) {
            std::string line;
            const int result = FormatEntryLine(entry, line);
            if (result == entryline::kLine)
                text += line + "\n";
            else if (result == entryline::kCurvedProfile)
                text += "<profile>\n";
            else if (result == entryline::kCustomShape)
                text += "<custom shape>\n";
        }
        text += "\n";
    }
    return text;
}

void ReadSchemaText(DocumentSchema& schema, std::string_view text, int fileVersion)
{
    // By position: reading a high-order count appends a section while the walk goes on.
    for (std::size_t i = 0; i < schema.sections.size(); ++i) {
        SchemaSection& section = schema.sections[i];
        if (section.fileMode != filemode::kBoth && section.fileMode != filemode::kDocument)
            continue;
        const std::string header = "[" + section.name + "]\n";
        std::size_t at = text.starts_with(header) ? 0 : text.find("\n" + header);
        if (at == std::string_view::npos)
            continue;
        at = text.find('\n', at + (at ? 1 : 0)) + 1;
        while (at < text.size() && text[at] != '[') {
            const std::size_t end = text.find('\n', at);
            const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
            ReadEntryLine(section, text.substr(at, next - at), fileVersion);
            at = next;
        }
    }
}

void ChangeEveryValue(DocumentSchema& schema)
{
    std::set<const void*> changed;   // objects that several entries share are changed once
    for (SchemaSection& section : schema.sections) {
        for (SchemaEntry& entry : section.entries) {
            SchemaTarget& t = entry.target;
            if (std::holds_alternative<std::monostate>(t)) {
                // Only the mass-table choice may be missing: this state has no mass holder.
                EXPECT_EQ(section.name, "mechanism") << entry.key;
            } else if (auto* i = std::get_if<IntTarget>(&t)) {
                const int v = i->get();
                if (section.name == "OpticsBeam" && entry.key.starts_with("Shape"))
                    i->set(v + 0x100);   // a coordinate's next distribution kind; its state stays valid
                else
                    i->set(v == 0 ? 1 : v == 1 ? 0 : v + 1);   // switches stay switches
            } else if (auto* r = std::get_if<RealTarget>(&t)) {
                r->set(r->get() * 1.5 + 0.25);
            } else if (auto* text = std::get_if<TextTarget>(&t)) {
                const char* old = text->get();
                text->set((std::string(old ? old : "") + "Z").c_str());
            } else if (auto* choice = std::get_if<s_switch_caption>(&t)) {
                *choice->value = 1 - *choice->value;
            } else if (auto* n = std::get_if<NucleusTarget>(&t)) {
                if (n->projectile)
                    n->projectile->AssignNucleus(Celement("58Ni"));
                else
                    n->nucleus->SetZNQ(n->nucleus->GetZ() + 1, n->nucleus->GetN() + 2,
                                       n->nucleus->GetZ() + 1);
            } else if (auto* beam = std::get_if<Cproj*>(&t)) {
                (*beam)->SetIntensity(2.5e10, Cproj::kPps);
            } else if (auto* setting = std::get_if<Creglage*>(&t)) {
                if (changed.insert(*setting).second) {
                    (*setting)->Celement::Parse(std::string_view("58Ni"));
                    (*setting)->SetBeamFlag(true);
                }
            } else if (auto* c = std::get_if<CompoundTarget>(&t)) {
                if (changed.insert(*c).second) {
                    Compound& m = **c;
                    m.SetIngredientZ(0, 14, false);
                    ASSERT_TRUE(m.SetIngredientAtoms(0, 3, false));
                    m.SetIngredientMass(0, 28.5);
                    m.SetIngredientUsed(1, true, false);
                    m.SetIngredientZ(1, 6, false);
                    ASSERT_TRUE(m.SetIngredientAtoms(1, 2, false));
                    m.SetIngredientMass(1, 12.5);
                    m.SetThickness(250.5, 1);
                    m.SetDensity(1.5);
                    m.SetAngle(-30.0);
                    m.SetMainIngredient(1);
                    m.SetThicknessDefect(2.5, 1);
                }
            } else if (auto* cal = std::get_if<Calibration*>(&t)) {
                (*cal)->SetChannelCoefficients(2.0, -3.0);
                (*cal)->SetName("keV");
            } else if (auto* region = std::get_if<ExcitationRegionTarget>(&t)) {
                region->set({125.0, 30.5, 2.0});
            } else if (auto* gate = std::get_if<o_gate*>(&t)) {
                (*gate)->SetShown(true);
                (*gate)->SetMode(2);
                (*gate)->SetBounds(0.5, 7.25);
            } else if (auto* component = std::get_if<GateComponentTarget>(&t)) {
                component->set({1, 1, {"D1", "M2", "S10"}});
            } else {
                ADD_FAILURE() << section.name << "/" << entry.key << ": a target this test does not change";
            }
            if (entry.afterRead)   // what a read value goes on to (a corner of the previous area)
                entry.afterRead();
        }
    }
}

std::map<std::string, std::string> EntryLines(std::string_view text)
{
    std::map<std::string, std::string> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        if (line.starts_with("[")) {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::size_t start = line.find_first_not_of(' ');
        std::string key = section + "/" + line.substr(start, line.find_last_not_of(' ', equals - 1) - start + 1);
        std::string unique = key;
        for (int n = 2; lines.count(unique); ++n)
            unique = key + "#" + std::to_string(n);
        lines[unique] = line;
    }
    return lines;
}

} // namespace zefo::test
