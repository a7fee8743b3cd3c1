// Turns the README (Markdown) into the help index that Help > Contents opens: help/index.html beside the
// program. The build runs it; the installation installs the page. Only what the README uses is read:
// headings (#, ##, ###), paragraphs, lists ("- " with indented continuation lines), fenced code blocks,
// `code` and **bold**; everything else is text, with &, < and > escaped.
//
//     make_help_index README.md build/help/index.html
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void appendEscaped(std::string& out, char c)
{
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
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

// A line of text: escaped, with `code` and **bold** marked up.
std::string inlineMarkup(const std::string& text)
{
    std::string out;
    bool code = false, bold = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`') {
            out += code ? "</code>" : "<code>";
            code = !code;
        } else if (!code && text.compare(i, 2, "**") == 0) {
            out += bold ? "</b>" : "<b>";
            bold = !bold;
            ++i;
        } else {
            appendEscaped(out, text[i]);
        }
    }
    if (code)
        out += "</code>";
    if (bold)
        out += "</b>";
    return out;
}

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string toHtml(std::istream& in)
{
    std::string body, title = "ZEFO++";
    std::string paragraph;   // open paragraph or list item text
    bool inList = false, inItem = false, inCode = false;
    const auto closeParagraph = [&] {
        if (paragraph.empty())
            return;
        body += (inItem ? "<li>" : "<p>") + inlineMarkup(paragraph) + (inItem ? "</li>\n" : "</p>\n");
        paragraph.clear();
        inItem = false;
    };
    const auto closeList = [&] {
        closeParagraph();
        if (inList)
            body += "</ul>\n";
        inList = false;
    };
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("```", 0) == 0) {
            if (!inCode)
                closeList();
            body += inCode ? "</pre>\n" : "<pre>";
            inCode = !inCode;
            continue;
        }
        if (inCode) {
            body += escaped(line) + "\n";
            continue;
        }
        const std::string text = trimmed(line);
        if (text.empty()) {
            closeList();
            continue;
        }
        if (line[0] == '#') {
            closeList();
            const std::size_t level = std::min<std::size_t>(line.find_first_not_of('#'), 3);
            const std::string heading = trimmed(line.substr(level));
            if (level == 1)
                title = heading;
            body += "<h" + std::to_string(level) + ">" + inlineMarkup(heading) + "</h" + std::to_string(level) + ">\n";
            continue;
        }
        if (line.rfind("- ", 0) == 0) {
            closeParagraph();
            if (!inList)
                body += "<ul>\n";
            inList = true;
            inItem = true;
            paragraph = text.substr(2);
            continue;
        }
        if (!paragraph.empty())
            paragraph += ' ';
        paragraph += text;
    }
    if (inCode)
        body += "</pre>\n";
    closeList();
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escaped(title) +
           "</title></head>\n<body>\n" + body + "</body></html>\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_help_index <README.md> <index.html>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_help_index: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string html = toHtml(in);
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    // Written beside the target and renamed over it, so that a failed write leaves no half page.
    const std::filesystem::path temporary = out.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << html;
        if (!file.flush()) {
            std::fprintf(stderr, "make_help_index: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    std::filesystem::rename(temporary, out, ec);
    if (ec) {
        std::fprintf(stderr, "make_help_index: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
