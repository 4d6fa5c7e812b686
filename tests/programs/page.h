// A manual page as its reader sees it: each line of its source that shows text, rendered
// by the system's man (man-db and groff, in a UTF-8 locale, wide enough that no line is
// broken), each apart, so that every rendered text keeps the line of the page it comes
// from. Bold is read from man's own rendering (a character struck over itself).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace page {

struct Line {
    int number = 0;          // its line in the page's source, from 1
    std::string section;     // the heading of the section it stands in
    int block = -1;          // the block between .nf and .fi it stands in, from 0; -1 outside
    std::string text;        // as rendered
    std::vector<bool> bold;  // for each byte of the text, whether it shows in bold

    // The bold parts of the text, each with the blanks between its bold words.
    std::vector<std::string> bold_parts() const {
        std::vector<std::string> parts;
        for (size_t i = 0; i < text.size();) {
            if (!bold[i]) {
                ++i;
                continue;
            }
            size_t end = i;
            for (size_t k = i; k < text.size(); ++k) {
                if (bold[k])
                    end = k + 1;
                else if (text[k] != ' ')
                    break;
            }
            parts.push_back(text.substr(i, end - i));
            i = end;
        }
        return parts;
    }
    // The text before its first bold part, and that part ("" where none is bold).
    std::string before_bold() const {
        for (size_t i = 0; i < text.size(); ++i)
            if (bold[i])
                return text.substr(0, i);
        return text;
    }
    std::string first_bold() const {
        const std::vector<std::string> parts = bold_parts();
        return parts.empty() ? "" : parts[0];
    }
};

struct Page {
    std::vector<Line> lines;
    std::string error;  // why it could not be rendered; empty where it was
};

// Whether a line of roff is a request that shows the text of its arguments in a font.
inline bool font_request(const std::string& roff) {
    for (const char* request : {".B ", ".I ", ".BR ", ".RB ", ".BI ", ".IB ", ".IR ", ".RI "})
        if (roff.rfind(request, 0) == 0)
            return true;
    return false;
}

inline Page rendered(const std::string& source) {
    Page page;
    std::ifstream in(source);
    if (!in) {
        page.error = "cannot read " + source;
        return page;
    }
    // Each line that shows text, between markers that carry its line number, broken
    // from the lines around it; a request's text joins the marker through \c.
    std::string roff = ".TH PAGE 1\n.nh\n.ad l\n";
    std::vector<Line> shown;
    std::string section, line;
    int block = -1;
    bool in_block = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.rfind(".SH", 0) == 0) {
            section = line.size() > 4 ? line.substr(4) : "";
            if (section.size() >= 2 && section.front() == '"' && section.back() == '"')
                section = section.substr(1, section.size() - 2);
            continue;
        }
        if (line == ".nf" || line == ".fi") {
            in_block = line == ".nf";
            block += in_block ? 1 : 0;
            continue;
        }
        const bool request = line.rfind(".", 0) == 0 || line.rfind("'", 0) == 0;
        if (request && !font_request(line))
            continue;
        const std::string mark = "\\&@@" + std::to_string(number) + "@@";
        roff += in_block ? ".nf\n" : "";
        if (request)
            roff += mark + "\\c\n" + line + "\n\\&@@\n";
        else
            roff += mark + line + "\\&@@\n";
        roff += in_block ? ".fi\n" : ".br\n";
        Line l;
        l.number = number;
        l.section = section;
        l.block = in_block ? block : -1;
        shown.push_back(l);
    }
    char path[] = "/tmp/vornask-page-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, roff.data(), roff.size()) != static_cast<ssize_t>(roff.size())) {
        page.error = "cannot write a page to render";
        return page;
    }
    close(fd);
    const std::string command = std::string(
                                    "LC_ALL=C.UTF-8 MANWIDTH=4000 MAN_KEEP_FORMATTING=1 "
                                    "man -l ") +
                                path + " 2>&1";
    std::string out;
    if (FILE* man = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, man)) > 0;)
            out.append(chunk, got);
        if (pclose(man) != 0)
            page.error = "man -l could not render " + source + " (is man-db installed?): " + out;
    } else {
        page.error = "cannot start man";
    }
    unlink(path);
    if (!page.error.empty())
        return page;
    // Each marked line of the rendering: "@@NUMBER@@", the text, "@@".
    size_t next = 0;
    for (size_t from = 0; from < out.size();) {
        size_t end = out.find('\n', from);
        if (end == std::string::npos)
            end = out.size();
        const std::string r = out.substr(from, end - from);
        from = end + 1;
        const size_t open = r.find("@@");
        const size_t close = r.rfind("@@");
        if (open == std::string::npos || close <= open + 2)
            continue;
        const size_t number_end = r.find("@@", open + 2);
        if (number_end == close)
            continue;
        const int number = std::atoi(r.substr(open + 2, number_end - open - 2).c_str());
        while (next < shown.size() && shown[next].number != number)
            ++next;
        if (next == shown.size())
            break;
        Line& l = shown[next++];
        const std::string body = r.substr(number_end + 2, close - number_end - 2);
        // Read man's overstrikes: "c\bc" is c in bold, "_\bc" c underlined.
        for (size_t i = 0; i < body.size();) {
            auto character = [&] {
                size_t size = 1;
                const unsigned char lead = static_cast<unsigned char>(body[i]);
                if (lead >= 0xf0)
                    size = 4;
                else if (lead >= 0xe0)
                    size = 3;
                else if (lead >= 0xc0)
                    size = 2;
                const std::string ch = body.substr(i, size);
                i += size;
                return ch;
            };
            std::string ch = character();
            bool bold = false;
            while (i < body.size() && body[i] == '\b') {
                ++i;
                const std::string over = character();
                bold = bold || over == ch;
                ch = over;
            }
            l.text += ch;
            l.bold.insert(l.bold.end(), ch.size(), bold);
        }
        // A request's text ends before the blank that its line end gives.
        while (!l.text.empty() && l.text.back() == ' ' && l.block < 0 && !l.bold.back()) {
            l.text.pop_back();
            l.bold.pop_back();
        }
    }
    for (const Line& l : shown)
        page.lines.push_back(l);
    return page;
}

}  // namespace page
