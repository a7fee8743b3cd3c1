// Turns the user guide and the other documents (Markdown) into the help pages that Help > Contents opens:
// the first page given becomes <output>/index.html, every other <output>/<its name in lower case>.html
// (README.md readme.html, docs/physics.md physics.html). The build runs it; the installation installs the
// pages with the program. Only what the documents use is read: headings (#, ##, ###, each with the
// GitHub-style anchor of its text as id), paragraphs, lists ("- " and "1. ", nested by indentation),
// tables (| a | b | with a |---| line under the head), fenced code blocks, `code`, **bold**, links
// [text](target) and pictures ![text](images/x.png); everything else is text, with &, < and > escaped.
// A link to another of the pages goes to its HTML page (with its anchor), a picture to help/images/; a link
// to anything else of the source tree (which is not installed) keeps its text without the link.
//
//     make_help_index build/help docs/user-guide.md README.md docs/physics.md ...
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The pages of one run: source file (normalised) -> HTML file name.
using PageNames = std::map<fs::path, std::string>;

void appendEscaped(std::string& out, char c)
{
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default: out += c;
    }
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
        appendEscaped(out, c);
    return out;
}

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The anchor GitHub gives a heading: lower case, letters, digits, '-' and '_' kept, blanks as '-'.
std::string anchorOf(const std::string& heading)
{
    std::string anchor;
    for (const char c : heading) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_')
            anchor += static_cast<char>(std::tolower(u));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

bool isOutsideLink(const std::string& target)
{
    return target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 || target.rfind("mailto:", 0) == 0;
}

class Page {
public:
    Page(const fs::path& source, const PageNames& pages) : m_folder(source.parent_path()), m_pages(pages) {}

    std::string toHtml(std::istream& in)
    {
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            readLine(line);
        }
        if (m_inCode)
            m_body += "</pre>\n";
        closeBlocks();
        return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escaped(m_title) +
               "</title>\n<style>body{font-family:sans-serif;max-width:60em;margin:auto;padding:0 1em}"
               "pre{background:#f4f4f4;padding:.5em}table{border-collapse:collapse}"
               "td,th{border:1px solid #bbb;padding:.2em .5em}img{max-width:100%}</style>"
               "</head>\n<body>\n" + m_body + "</body></html>\n";
    }

private:
    // The address a link of this page goes to in the help; empty where the help has nothing to show.
    std::string linkTarget(const std::string& target) const
    {
        if (isOutsideLink(target) || target.rfind('#', 0) == 0)
            return target;
        const std::size_t hash = target.find('#');
        const std::string file = target.substr(0, hash);
        const std::string anchor = hash == std::string::npos ? std::string() : target.substr(hash);
        const fs::path resolved = (m_folder / file).lexically_normal();
        if (const auto page = m_pages.find(resolved); page != m_pages.end())
            return page->second + anchor;
        if (resolved.parent_path().filename() == "images")
            return "images/" + resolved.filename().string();
        return {};
    }

    // A line of text: escaped, with `code`, **bold**, links and pictures marked up.
    std::string inlineMarkup(const std::string& text) const
    {
        std::string out;
        bool bold = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '`') {
                const std::size_t end = text.find('`', i + 1);
                const std::string code = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
                out += "<code>" + escaped(code) + "</code>";
                if (end == std::string::npos)
                    break;
                i = end;
            } else if (text.compare(i, 2, "**") == 0) {
                out += bold ? "</b>" : "<b>";
                bold = !bold;
                ++i;
            } else if (const std::size_t length = link(text, i, out); length > 0) {
                i += length - 1;
            } else {
                appendEscaped(out, text[i]);
            }
        }
        if (bold)
            out += "</b>";
        return out;
    }

    // A link or picture at text[i] written to out; its length in text, 0 when there is none.
    std::size_t link(const std::string& text, std::size_t i, std::string& out) const
    {
        const bool picture = text.compare(i, 2, "![") == 0;
        if (!picture && text[i] != '[')
            return 0;
        const std::size_t open = i + (picture ? 2 : 1);
        const std::size_t middle = text.find("](", open);
        const std::size_t close = middle == std::string::npos ? middle : text.find(')', middle + 2);
        if (close == std::string::npos)
            return 0;
        const std::string label = text.substr(open, middle - open);
        const std::string target = linkTarget(text.substr(middle + 2, close - middle - 2));
        if (picture)
            out += target.empty() ? escaped(label)
                                  : "<img src=\"" + escaped(target) + "\" alt=\"" + escaped(label) + "\">";
        else if (target.empty())
            out += inlineMarkup(label);
        else
            out += "<a href=\"" + escaped(target) + "\">" + inlineMarkup(label) + "</a>";
        return close - i + 1;
    }

    void closeParagraph()
    {
        if (m_text.empty())
            return;
        const std::string text = inlineMarkup(m_text);
        m_body += m_lists.empty() ? "<p>" + text + "</p>\n" : text;
        m_text.clear();
    }

    // Closes the lists deeper than depth (0 closes all).
    void closeLists(std::size_t depth)
    {
        closeParagraph();
        while (m_lists.size() > depth) {
            m_body += "</li>\n" + std::string(m_lists.back().ordered ? "</ol>\n" : "</ul>\n");
            m_lists.pop_back();
        }
    }

    void closeTable()
    {
        if (m_inTable)
            m_body += "</table>\n";
        m_inTable = false;
        m_tableHead.clear();
    }

    void closeBlocks()
    {
        closeLists(0);
        closeTable();
    }

    static std::vector<std::string> cells(const std::string& row)
    {
        std::vector<std::string> out;
        std::string inner = trimmed(row);
        if (!inner.empty() && inner.front() == '|')
            inner.erase(0, 1);
        if (!inner.empty() && inner.back() == '|')
            inner.pop_back();
        std::stringstream split(inner);
        for (std::string cell; std::getline(split, cell, '|');)
            out.push_back(trimmed(cell));
        return out;
    }

    void tableRow(const std::string& row)
    {
        const bool separator = row.find_first_not_of("|-: \t") == std::string::npos;
        if (separator && !m_tableHead.empty()) {   // the line under the head: the head was a head
            m_body += "<table>\n<tr>";
            for (const std::string& cell : cells(m_tableHead))
                m_body += "<th>" + inlineMarkup(cell) + "</th>";
            m_body += "</tr>\n";
            m_tableHead.clear();
            m_inTable = true;
            return;
        }
        if (!m_inTable) {
            m_tableHead = row;
            return;
        }
        m_body += "<tr>";
        for (const std::string& cell : cells(row))
            m_body += "<td>" + inlineMarkup(cell) + "</td>";
        m_body += "</tr>\n";
    }

    void heading(const std::string& line)
    {
        closeBlocks();
        const std::size_t level = std::min<std::size_t>(line.find_first_not_of('#'), 3);
        const std::string text = trimmed(line.substr(line.find_first_not_of('#')));
        if (level == 1 && m_title == "ZEFO++ help")
            m_title = text;
        std::string anchor = anchorOf(text);
        if (const int seen = m_anchors[anchor]++; seen > 0) {   // GitHub numbers repeated headings
            anchor += '-';
            anchor += std::to_string(seen);
        }
        const char h = static_cast<char>('0' + level);
        m_body.append("<h").append(1, h).append(" id=\"").append(anchor).append("\">");
        m_body.append(inlineMarkup(text)).append("</h").append(1, h).append(">\n");
    }

    // A list item ("- ", "* " or "1. " after indent blanks); false when the line is none.
    bool listItem(const std::string& line)
    {
        const std::size_t indent = line.find_first_not_of(' ');
        const std::string rest = line.substr(indent);
        std::size_t marker = 0;
        bool ordered = false;
        if (rest.rfind("- ", 0) == 0 || rest.rfind("* ", 0) == 0) {
            marker = 2;
        } else {
            const std::size_t digits = rest.find_first_not_of("0123456789");
            if (digits == 0 || digits == std::string::npos || rest.compare(digits, 2, ". ") != 0)
                return false;
            marker = digits + 2;
            ordered = true;
        }
        closeTable();
        closeParagraph();
        // Nested where it is indented further than the item it follows.
        while (!m_lists.empty() && indent < m_lists.back().indent)
            closeLists(m_lists.size() - 1);
        if (m_lists.empty() || indent > m_lists.back().indent) {
            m_body += ordered ? "<ol>\n<li>" : "<ul>\n<li>";
            m_lists.push_back({indent, ordered});
        } else {
            m_body += "</li>\n<li>";
        }
        m_text = rest.substr(marker);
        return true;
    }

    void readLine(const std::string& line)
    {
        if (trimmed(line).rfind("```", 0) == 0) {
            if (!m_inCode) {
                closeParagraph();
                if (m_lists.empty())
                    closeBlocks();
            }
            m_body += m_inCode ? "</pre>\n" : "<pre>";
            m_inCode = !m_inCode;
            return;
        }
        if (m_inCode) {
            m_body += escaped(line) + "\n";
            return;
        }
        const std::string text = trimmed(line);
        if (text.empty()) {
            m_afterBlank = true;
            closeParagraph();
            if (!m_tableHead.empty()) {   // a lone line of bars was text
                m_body += "<p>" + inlineMarkup(m_tableHead) + "</p>\n";
                m_tableHead.clear();
            }
            closeTable();
            return;
        }
        if (line[0] == '#') {
            heading(line);
            return;
        }
        if (text.front() == '|') {
            closeLists(0);
            tableRow(text);
            return;
        }
        const bool afterBlank = m_afterBlank;
        m_afterBlank = false;
        if (listItem(line))
            return;
        // A paragraph that starts at the margin after a blank line ends the lists above it.
        if (afterBlank && line[0] != ' ')
            closeLists(0);
        if (m_lists.empty())
            closeTable();
        if (!m_text.empty())
            m_text += ' ';
        m_text += text;
    }

    struct List {
        std::size_t indent;
        bool ordered;
    };
    fs::path m_folder;
    const PageNames& m_pages;
    std::string m_title = "ZEFO++ help";
    std::string m_body;
    std::string m_text;        // the open paragraph's or list item's text
    std::vector<List> m_lists; // open lists, outermost first
    std::map<std::string, int> m_anchors;
    std::string m_tableHead;   // a row that may head a table
    bool m_inTable = false;
    bool m_inCode = false;
    bool m_afterBlank = false;
};

bool writeAtomically(const fs::path& out, const std::string& bytes)
{
    // Written beside the target and renamed over it, so that a failed write leaves no half page.
    const fs::path temporary = out.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << bytes;
        if (!file.flush()) {
            std::fprintf(stderr, "make_help_index: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, out, ec);
    if (ec) {
        std::fprintf(stderr, "make_help_index: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_help_index <output folder> <index page.md> [<page.md>...]\n");
        return 2;
    }
    const fs::path output = argv[1];
    PageNames pages;
    std::vector<fs::path> sources;
    for (int i = 2; i < argc; ++i) {
        const fs::path source = fs::absolute(argv[i]).lexically_normal();
        std::string name = source.stem().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        pages[source] = (i == 2 ? std::string("index") : name) + ".html";
        sources.push_back(source);
    }
    std::error_code ec;
    fs::create_directories(output, ec);
    for (const fs::path& source : sources) {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "make_help_index: cannot read %s\n", source.c_str());
            return 1;
        }
        Page page(source, pages);
        if (!writeAtomically(output / pages[source], page.toHtml(in)))
            return 1;
    }
    return 0;
}
