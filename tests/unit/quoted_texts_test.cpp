// Every text of a program that README or a manual page quotes, prose included, is one of
// the program's tables (NAME/program.txt, and tests/programs/texts.txt for the
// console's messages), which the program tests hold against the running programs: a
// reworded message, prompt or result line fails here, naming the document and its line,
// until every place that quotes it says the same. No program source is read.
//
// The quotes are, in README: each `vornask-NAME: ...` in backquotes, and each line of a
// ```text block that starts with "$ vornask-NAME" (a dialogue); in a manual page, read as
// man renders it (page.h): each bold text and each text line that starts with
// "vornask-NAME: ", each text between “ and ”, and each line of a block between .nf and
// .fi outside EXAMPLES (whose examples examples_test runs; their messages are quotes too). A
// message may stop short of its end where the text has a conversion ("vornask-areas: read error:",
// then the reason in words); a quote between “ and ” may be the start of a result line, up to its
// first conversion; a dialogue line is prompts, then what was typed, or else a result line or a
// message.
//
// The planted faults (tests/programs/planted_faults.txt) are put into a copy of README
// or a page one at a time, and each must fail the check that its row names, at its line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "built_programs.h"
#include "examples.h"
#include "page.h"
#include "table.h"
#include "texts.h"
#include "under_test.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using texts::conversion_end;

// The names a program's messages give its answers, for %A.
using Answers = std::vector<std::string>;

// Whether a conversion of kind `kind` can write `s`: %A one of the answers' names, %s any
// text, %d digits with an optional minus, %f a number with its decimals, inf or nan, with
// a sign, %c one byte.
bool can_write(char kind, const std::string& s, const Answers& answers) {
    auto digits = [](const std::string& d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string::npos;
    };
    switch (kind) {
        case 'A':
            for (const std::string& a : answers)
                if (a == s)
                    return true;
            return false;
        case 's':
            return true;
        case 'c':
            return s.size() == 1;
        case 'd':
            return digits(s[0] == '-' ? s.substr(1) : s);
        case 'f': {
            const std::string n = s[0] == '-' || s[0] == '+' ? s.substr(1) : s;
            const size_t point = n.find('.');
            return n == "inf" || n == "nan" ||
                   (point != std::string::npos && digits(n.substr(0, point)) &&
                    digits(n.substr(point + 1)));
        }
        default:
            return false;
    }
}

// Whether `text` from byte `t` on is what `format` from byte `f` on writes, for some
// values.
bool written_by(const std::string& format, const std::string& text, const Answers& answers,
                size_t f = 0, size_t t = 0) {
    if (f == format.size())
        return t == text.size();
    if (format[f] != '%')
        return t < text.size() && text[t] == format[f] &&
               written_by(format, text, answers, f + 1, t + 1);
    const size_t next = conversion_end(format, f);
    const char kind = format[next - 1];
    for (size_t end = t + 1; end <= text.size(); ++end)
        if (can_write(kind, text.substr(t, end - t), answers) &&
            written_by(format, text, answers, next, end))
            return true;
    return false;
}

// A text of the table, without its line end, and its starts that stop before a
// conversion (blanks and an opening quote before it dropped): a quote may stop there and
// say the rest in words.
struct Format {
    std::string whole;
    std::vector<std::string> starts;
};

Format format_of(std::string text) {
    Format f;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    f.whole = text;
    for (size_t at = text.find('%'); at != std::string::npos;
         at = text.find('%', conversion_end(text, at))) {
        std::string start = text.substr(0, at);
        while (!start.empty() && (start.back() == ' ' || start.back() == '"'))
            start.pop_back();
        f.starts.push_back(start);
    }
    return f;
}

// What one program writes, from its table of texts.
struct Texts {
    std::string name;
    std::vector<Format> messages;  // without "NAME: "
    std::vector<std::string> prompts;
    std::vector<Format> results;
    Answers answers;
};

const std::vector<Texts>& texts_of_programs() {
    static const std::vector<Texts> all = [] {
        std::vector<Texts> made;
        for (const built::Program& b : built::programs) {
            Texts t;
            t.name = b.name;
            for (const texts::Text& text : texts::of(b.name)) {
                if (text.kind == "prompt")
                    t.prompts.push_back(text.text);
                else if (text.kind == "result")
                    t.results.push_back(format_of(text.text));
                else if (text.kind == "answer")
                    t.answers.push_back(text.text);
                else
                    t.messages.push_back(format_of(text.text));
            }
            made.push_back(t);
        }
        return made;
    }();
    return all;
}

const Texts* program_named(const std::string& name) {
    for (const Texts& t : texts_of_programs())
        if (t.name == name)
            return &t;
    return nullptr;
}

// A quote of a message, "NAME: TEXT": whether NAME is a program that writes TEXT, whole
// or stopped before a conversion.
std::string message_fault(const std::string& quote) {
    const size_t colon = quote.find(": ");
    const Texts* t = colon == std::string::npos ? nullptr : program_named(quote.substr(0, colon));
    if (t == nullptr)
        return "names no program of the build";
    const std::string body = quote.substr(colon + 2);
    for (const Format& f : t->messages) {
        if (written_by(f.whole, body, t->answers))
            return "";
        for (const std::string& start : f.starts)
            if (written_by(start, body, t->answers))
                return "";
    }
    return "is not a message of " + t->name;
}

bool starts_result(const Texts& t, const std::string& quote) {
    for (const Format& f : t.results)
        if (written_by(f.whole, quote, t.answers) ||
            (!f.starts.empty() && (written_by(f.starts[0], quote, t.answers) ||
                                   written_by(f.starts[0] + " ", quote, t.answers))))
            return true;
    return false;
}

// A line of a dialogue with program `t`: prompts, then what was typed; or a result line
// or a message alone.
std::string dialogue_fault(const Texts& t, const std::string& line) {
    std::string rest = line;
    bool prompted = false;
    for (bool more = true; more;) {
        more = false;
        for (const std::string& prompt : t.prompts) {
            if (rest.rfind(prompt, 0) == 0) {
                rest = rest.substr(prompt.size());
                prompted = more = true;
            }
        }
    }
    if (prompted || rest.empty())
        return "";
    for (const Format& f : t.results)
        if (written_by(f.whole, rest, t.answers))
            return "";
    if (rest.rfind(t.name + ": ", 0) == 0)
        return message_fault(rest);
    return "is neither a prompt, a result line nor a message of " + t.name;
}

struct Document {
    std::string name;     // the test's name: README, or the program's folder
    std::string shown;    // the file, as a fault names it: its path in the source tree
    std::string path;     // where it is read
    std::string program;  // a page's program; empty for README
};

void PrintTo(const Document& d, std::ostream* os) {
    *os << d.shown;
}

std::vector<Document> documents() {
    std::vector<Document> all = {{"README", "README.md", SOURCE_DIR "/README.md", ""}};
    for (const built::Program& b : built::programs) {
        const std::string page = std::string(b.folder) + "/" + b.name + ".1";
        all.push_back({b.folder, page, SOURCE_DIR "/" + page, b.name});
    }
    return all;
}

// Whether `text` quotes a message: "vornask-NAME: ...".
bool message_quote(const std::string& text) {
    const size_t colon = text.find(": ");
    return text.rfind("vornask-", 0) == 0 && colon != std::string::npos &&
           text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 8) == colon;
}

// Every quote of the document that is not a program's text, each as
// "FILE:LINE: "QUOTE" FAULT"; `checked` counts the quotes.
std::vector<std::string> quote_faults(const Document& d, int& checked) {
    std::vector<std::string> faults;
    auto check = [&](int number, const std::string& quote, const std::string& fault) {
        ++checked;
        if (!fault.empty())
            faults.push_back(d.shown + ":" + std::to_string(number) + ": \"" + quote + "\" " +
                             fault);
    };
    if (d.program.empty()) {
        // README: messages in backquotes, and dialogue blocks.
        std::ifstream in(d.path);
        if (!in)
            return {"cannot read " + d.path};
        const Texts* dialogue = nullptr;
        bool in_block = false;
        std::string line, previous;
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.rfind("```", 0) == 0) {
                in_block = !in_block;
                dialogue = nullptr;
            } else if (in_block && previous == "```text" && line.rfind("$ ", 0) == 0) {
                dialogue = program_named(line.substr(2));
            } else if (dialogue != nullptr) {
                check(number, line, dialogue_fault(*dialogue, line));
            } else if (!in_block) {
                for (size_t at = line.find('`'); at != std::string::npos;) {
                    const size_t close = line.find('`', at + 1);
                    if (close == std::string::npos)
                        break;
                    const std::string quote = line.substr(at + 1, close - at - 1);
                    if (message_quote(quote))
                        check(number, quote, message_fault(quote));
                    at = line.find('`', close + 1);
                }
            }
            previous = line;
        }
        return faults;
    }
    const Texts* own = program_named(d.program);
    if (own == nullptr)
        return {d.program + " is no program of the build"};
    const page::Page p = page::rendered(d.path);
    if (!p.error.empty())
        return {d.shown + ": " + p.error};
    for (const page::Line& l : p.lines) {
        // The examples' blocks are run as they stand (examples_test); the messages in
        // them are quotes all the same.
        if (l.block >= 0 && l.section != "EXAMPLES") {
            check(l.number, l.text, dialogue_fault(*own, l.text));
            continue;
        }
        if (message_quote(l.text))
            check(l.number, l.text, message_fault(l.text));
        for (const std::string& part : l.bold_parts())
            if (message_quote(part) && part != l.text)
                check(l.number, part, message_fault(part));
        const std::string open = "\u201c", close = "\u201d";
        for (size_t at = l.text.find(open); at != std::string::npos;
             at = l.text.find(open, at + 1)) {
            const size_t end = l.text.find(close, at);
            const std::string quote =
                l.text.substr(at + open.size(), end == std::string::npos ? std::string::npos
                                                                         : end - at - open.size());
            check(l.number, quote,
                  starts_result(*own, quote) || dialogue_fault(*own, quote).empty()
                      ? ""
                      : "is neither a prompt nor the start of a result line of " + own->name);
        }
    }
    return faults;
}

class Quotes : public testing::TestWithParam<Document> {};

TEST_P(Quotes, AreThePrograms) {
    const Document& d = GetParam();
    int checked = 0;
    for (const std::string& fault : quote_faults(d, checked))
        ADD_FAILURE() << fault;
    EXPECT_GT(checked, 0) << d.shown << " quotes no text of a program";
}

// A planted fault: a change to one line of a document, which the check its row names must
// fail at that line.
struct Planted {
    int row = 0;          // its line in the table
    std::string fault;    // what fault it plants, which names its test
    std::string check;    // quotes or examples
    std::string file;     // the document, in the source tree
    std::string find;     // the text of the line to change, its first occurrence
    std::string becomes;  // what that text becomes; where "-", the line is dropped
};

const std::string planted_table = SOURCE_DIR "/tests/programs/planted_faults.txt";

std::vector<Planted> planted() {
    std::vector<Planted> all;
    for (const table::Row& row : table::rows(planted_table)) {
        const auto& c = row.columns;
        Planted p;
        p.row = row.line;
        if (c.size() == 5 && table::quoted(c[3]) && (table::quoted(c[4]) || c[4] == "-"))
            p = {row.line,
                 c[0],
                 c[1],
                 c[2],
                 table::unquoted(c[3]),
                 c[4] == "-" ? "-" : table::unquoted(c[4])};
        all.push_back(p);
    }
    return all;
}

void PrintTo(const Planted& p, std::ostream* os) {
    *os << p.fault;
}

class PlantedFault : public testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, FailsItsCheckAtItsLine) {
    const Planted& p = GetParam();
    const std::string row = planted_table + ":" + std::to_string(p.row);
    ASSERT_TRUE(p.check == "quotes" || p.check == "examples")
        << row << ": not a row of five columns: the fault, quotes or examples, the file, "
        << "\"TEXT\", \"WHAT IT BECOMES\" or -";
    std::istringstream in(read_file(SOURCE_DIR "/" + p.file));
    std::string changed, line;
    // The changed line, and above it the line where its example (its command, or the
    // prose's "for the answers") starts.
    int at = 0, command = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        if (at == 0 &&
            (line.rfind("$ ", 0) == 0 || line.find("for the answers") != std::string::npos))
            command = number;
        const size_t found = at == 0 ? line.find(p.find) : std::string::npos;
        if (found != std::string::npos) {
            at = number;
            if (p.becomes == "-")
                continue;
            line.replace(found, p.find.size(), p.becomes);
        }
        changed += line + "\n";
    }
    ASSERT_NE(at, 0) << row << ": " << p.file << " has no \"" << p.find << "\"";
    const int named = p.check == "examples" ? command : at;
    // The copy keeps the document's name, in a folder of its own.
    char folder[] = "/tmp/vornask-planted-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string copy = std::string(folder) + "/" + p.file.substr(p.file.rfind('/') + 1);
    std::ofstream(copy) << changed;
    std::vector<std::string> faults;
    if (p.check == "quotes") {
        std::string program;
        for (const Document& d : documents())
            if (d.shown == p.file)
                program = d.program;
        int checked = 0;
        faults = quote_faults({"", p.file, copy, program}, checked);
    } else {
        const std::string folder_name = p.file.substr(0, p.file.find('/'));
        const under_test::Program& program = under_test::find("vornask-" + folder_name);
        int skipped = 0;
        faults = examples::faults(p.file, copy, program.name, program.path, skipped);
        if (skipped > 0 && faults.empty()) {
            std::remove(copy.c_str());
            rmdir(folder);
            GTEST_SKIP() << "terminal examples not run: " << harness::terminal_screens();
        }
    }
    std::remove(copy.c_str());
    rmdir(folder);
    const std::string wanted = p.file + ":" + std::to_string(named) + ":";
    bool named_there = false;
    std::string all;
    for (const std::string& f : faults) {
        named_there = named_there || f.rfind(wanted, 0) == 0;
        all += f + "\n";
    }
    EXPECT_TRUE(named_there) << row << ": " << p.fault << ": the " << p.check
                             << " check names no fault at " << wanted << "; it says:\n"
                             << all;
}

INSTANTIATE_TEST_SUITE_P(Documents, PlantedFault, testing::ValuesIn(planted()),
                         [](const testing::TestParamInfo<Planted>& info) {
                             return info.param.fault.empty()
                                        ? "row_" + std::to_string(info.param.row)
                                        : info.param.fault;
                         });

INSTANTIATE_TEST_SUITE_P(Documents, Quotes, testing::ValuesIn(documents()),
                         [](const testing::TestParamInfo<Document>& info) {
                             return info.param.name;
                         });

}  // namespace
