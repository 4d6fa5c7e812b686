// Every text of a program that README or a manual page quotes, prose included, is one that
// the program writes, as its source writes it: a reworded message, prompt or result line
// fails here until every place that quotes it says the same.
//
// The texts a program writes are read from the sources: the formats of the messages of
// the console (common/*.cpp, `fail` and `fail_input`) and of the program's main.cpp, with
// its refusals of a value (`fail_value`) put into the console's forms of them, which start
// with "%s %s"; its prompts (`prompt`); and its result lines (`print`).
//
// The quotes are, in README: each `vornask-NAME: ...` in backquotes, and each line of a
// ```text block that starts with "$ vornask-NAME" (a dialogue); in a manual page: each
// argument or text line that starts with "vornask-NAME: ", each argument quoted between
// \(lq and \(rq, and each line of a .nf block outside EXAMPLES (whose examples
// examples_test runs). A message may stop short of its end where the format has a
// conversion ("vornask-areas: read error:", then the reason in words); a quote between
// \(lq and \(rq may be the start of a result line, up to its first conversion; a
// dialogue line is prompts, then what was typed, or else a result line or a message.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "built_programs.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A C string literal's text, from after its opening quote; `end` is set past its closing
// quote.
std::string c_literal(const std::string& source, size_t from, size_t& end) {
    std::string text;
    size_t i = from;
    for (; i < source.size() && source[i] != '"'; ++i) {
        if (source[i] == '\\' && i + 1 < source.size()) {
            const char escaped = source[++i];
            text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        } else {
            text += source[i];
        }
    }
    end = i + 1;
    return text;
}

bool identifier_byte(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

// The literal first string argument of each call of `function` (as `function("` or
// `console::function("`), or with `skip_one`, the second, after a name.
std::vector<std::string> literals(const std::string& source, const std::string& function,
                                  bool skip_one = false) {
    std::vector<std::string> found;
    for (size_t at = source.find(function + "("); at != std::string::npos;
         at = source.find(function + "(", at + 1)) {
        if (at > 0 && identifier_byte(source[at - 1]))
            continue;
        size_t i = at + function.size() + 1;
        auto blanks = [&] {
            while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i])))
                ++i;
        };
        blanks();
        if (skip_one) {
            const size_t name = i;
            while (i < source.size() && identifier_byte(source[i]))
                ++i;
            if (i == name || i >= source.size() || source[i] != ',')
                continue;
            ++i;
            blanks();
        }
        if (i < source.size() && source[i] == '"') {
            size_t after = 0;
            found.push_back(c_literal(source, i + 1, after));
        }
    }
    return found;
}

// The end of the conversion that starts at `at` (a '%') in `format`, past its kind.
size_t conversion_end(const std::string& format, size_t at) {
    size_t k = at + 1;
    while (k < format.size() && std::strchr("-+ #0123456789.lzh", format[k]) != nullptr)
        ++k;
    return k < format.size() ? k + 1 : format.size();
}

// Whether printf's conversion of kind `kind` can write `s`: %s any text, %d and %u
// digits (%d with a minus), %f a number with its decimals, inf or nan, with a sign.
bool can_write(char kind, const std::string& s) {
    auto digits = [](const std::string& d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string::npos;
    };
    switch (kind) {
        case 's':
            return true;
        case 'd':
            return digits(s[0] == '-' ? s.substr(1) : s);
        case 'u':
            return digits(s);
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
// arguments.
bool written_by(const std::string& format, const std::string& text, size_t f = 0, size_t t = 0) {
    if (f == format.size())
        return t == text.size();
    if (format[f] != '%')
        return t < text.size() && text[t] == format[f] && written_by(format, text, f + 1, t + 1);
    const size_t next = conversion_end(format, f);
    const char kind = format[next - 1];
    if (kind == '%' || kind == 'c')
        return t < text.size() && (kind == 'c' || text[t] == '%') &&
               written_by(format, text, next, t + 1);
    for (size_t end = t + 1; end <= text.size(); ++end)
        if (can_write(kind, text.substr(t, end - t)) && written_by(format, text, next, end))
            return true;
    return false;
}

// A printf format, without its line end, and its starts that stop before a conversion
// (blanks before it dropped): a quote may stop there and say the rest in words.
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
        while (!start.empty() && start.back() == ' ')
            start.pop_back();
        f.starts.push_back(start);
    }
    return f;
}

// What one program writes, from its sources.
struct Texts {
    std::string name;
    std::vector<Format> messages;  // without "NAME: "
    std::vector<std::string> prompts;
    std::vector<Format> results;
};

std::vector<Texts> programs_texts() {
    std::string console;
    for (const char* file : {"messages.cpp", "output.cpp", "reader.cpp"})
        console += read_file(SOURCE_DIR "/common/" + std::string(file));
    std::vector<std::string> common = literals(console, "fail");
    for (const std::string& f : literals(console, "fail_input"))
        common.push_back(f);
    std::vector<Texts> all;
    for (const built::Program& b : built::programs) {
        const std::string main = read_file(SOURCE_DIR "/" + std::string(b.folder) + "/main.cpp");
        Texts t;
        t.name = b.name;
        for (const std::string& f : common) {
            // The console's forms of a refusal of a value: the answer, then the refusal.
            if (f.rfind("%s %s", 0) == 0) {
                for (const std::string& refusal : literals(main, "fail_value", true))
                    t.messages.push_back(format_of("%s " + refusal + f.substr(5)));
            } else {
                t.messages.push_back(format_of(f));
            }
        }
        for (const char* function : {"fail", "fail_input"})
            for (const std::string& f : literals(main, function))
                t.messages.push_back(format_of(f));
        t.prompts = literals(main, "prompt");
        for (const std::string& f : literals(main, "print"))
            t.results.push_back(format_of(f));
        all.push_back(t);
    }
    return all;
}

const std::vector<Texts>& texts() {
    static const std::vector<Texts> all = programs_texts();
    return all;
}

const Texts* program_named(const std::string& name) {
    for (const Texts& t : texts())
        if (t.name == name)
            return &t;
    return nullptr;
}

// A quote of a message, "NAME: TEXT": whether NAME is a program that writes TEXT, whole
// or stopped before a conversion.
std::string message_fault(const std::string& quote) {
    const size_t colon = quote.find(": ");
    const Texts* t = program_named(quote.substr(0, colon));
    if (colon == std::string::npos || t == nullptr)
        return "names no program of the build";
    std::string body = quote.substr(colon + 2);
    for (const Format& f : t->messages) {
        if (written_by(f.whole, body))
            return "";
        for (const std::string& start : f.starts)
            if (written_by(start, body))
                return "";
    }
    return "is not a message of " + t->name;
}

bool starts_result(const Texts& t, const std::string& quote) {
    for (const Format& f : t.results)
        if (written_by(f.whole, quote) ||
            (!f.starts.empty() &&
             (written_by(f.starts[0], quote) || written_by(f.starts[0] + " ", quote))))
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
        if (written_by(f.whole, rest))
            return "";
    if (rest.rfind(t.name + ": ", 0) == 0)
        return message_fault(rest);
    return "is neither a prompt, a result line nor a message of " + t.name;
}

// A roff line's arguments (a request's) or its text, with the escapes the pages use
// rendered.
std::string rendered(const std::string& roff) {
    static const std::vector<std::pair<std::string, std::string>> escapes = {
        {"\\(dq", "\""}, {"\\(aq", "'"}, {"\\(lq", "\""}, {"\\(rq", "\""}, {"\\-", "-"},
        {"\\ ", " "},    {"\\~", " "},   {"\\fB", ""},    {"\\fI", ""},    {"\\fR", ""},
        {"\\fP", ""},    {"\\e", "\\"},  {"\\&", ""}};
    std::string out;
    for (size_t i = 0; i < roff.size();) {
        bool done = false;
        for (const auto& [escape, text] : escapes) {
            if (roff.compare(i, escape.size(), escape) == 0) {
                out += text;
                i += escape.size();
                done = true;
                break;
            }
        }
        if (!done)
            out += roff[i++];
    }
    return out;
}

std::vector<std::string> roff_arguments(const std::string& line) {
    std::vector<std::string> args;
    size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i >= line.size())
            break;
        std::string arg;
        if (line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"')
                    arg += '"', ++i;
                else if (line[i] == '"')
                    break;
                else
                    arg += line[i];
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ')
                arg += line[i++];
        }
        args.push_back(arg);
    }
    return args;
}

struct Document {
    std::string name;     // the test's name: README, or the program's folder
    std::string path;     // the file
    std::string program;  // a page's program; empty for README
};

void PrintTo(const Document& d, std::ostream* os) {
    *os << d.path;
}

std::vector<Document> documents() {
    std::vector<Document> all = {{"README", SOURCE_DIR "/README.md", ""}};
    for (const built::Program& b : built::programs)
        all.push_back(
            {b.folder, SOURCE_DIR "/" + std::string(b.folder) + "/" + b.name + ".1", b.name});
    return all;
}

// Whether `text` quotes a message: "vornask-NAME: ...".
bool message_quote(const std::string& text) {
    const size_t colon = text.find(": ");
    return text.rfind("vornask-", 0) == 0 && colon != std::string::npos &&
           text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 8) == colon;
}

class Quotes : public testing::TestWithParam<Document> {};

TEST_P(Quotes, AreThePrograms) {
    const Document& d = GetParam();
    std::ifstream in(d.path);
    ASSERT_TRUE(in) << "cannot read " << d.path;
    int checked = 0;
    auto check = [&](int number, const std::string& quote, const std::string& fault) {
        ++checked;
        EXPECT_EQ(fault, "") << d.path << ":" << number << ": \"" << quote << "\" " << fault;
    };
    std::string line;
    int number = 0;
    if (d.program.empty()) {
        // README: messages in backquotes, and dialogue blocks.
        const Texts* dialogue = nullptr;
        bool in_block = false;
        std::string previous;
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind("```", 0) == 0) {
                in_block = !in_block;
                dialogue = nullptr;
                previous = line;
                continue;
            }
            if (in_block && previous == "```text" && line.rfind("$ ", 0) == 0) {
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
    } else {
        const Texts* own = program_named(d.program);
        ASSERT_NE(own, nullptr);
        bool in_examples = false, in_block = false;
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind(".SH", 0) == 0)
                in_examples = line == ".SH EXAMPLES";
            if (line == ".nf" || line == ".fi") {
                in_block = line == ".nf";
                continue;
            }
            if (in_block && !in_examples) {
                check(number, rendered(line), dialogue_fault(*own, rendered(line)));
                continue;
            }
            std::vector<std::string> parts;
            if (line.rfind(".", 0) == 0)
                parts = roff_arguments(line);
            else
                parts = {line};
            for (size_t i = 0; i < parts.size(); ++i) {
                const std::string text = rendered(parts[i]);
                if (message_quote(text))
                    check(number, text, message_fault(text));
                else if (i > 0 && parts[i - 1] == "\\(lq")
                    check(
                        number, text,
                        starts_result(*own, text) || dialogue_fault(*own, text).empty()
                            ? ""
                            : "is neither a prompt nor the start of a result line of " + own->name);
            }
        }
    }
    EXPECT_GT(checked, 0) << d.path << " quotes no text of a program";
}

// Where prose must name the programs, it names exactly those of the build: README's table,
// a row each in the build's order, and each page's SEE ALSO, every other program.
TEST(Documents, NameEveryProgram) {
    std::vector<std::string> names, in_table;
    for (const built::Program& b : built::programs)
        names.push_back(b.name);
    std::istringstream readme(read_file(SOURCE_DIR "/README.md"));
    bool in_programs = false;  // in the table whose heading is "| program | what it does |"
    for (std::string line; std::getline(readme, line);) {
        if (line == "| program | what it does |")
            in_programs = true;
        else if (line.rfind("|", 0) != 0)
            in_programs = false;
        else if (in_programs && line.rfind("| `vornask-", 0) == 0)
            in_table.push_back(line.substr(3, line.find('`', 3) - 3));
    }
    EXPECT_EQ(in_table, names) << "README's table of programs";
    for (const built::Program& b : built::programs) {
        const std::string page = SOURCE_DIR "/" + std::string(b.folder) + "/" + b.name + ".1";
        std::istringstream roff(read_file(page));
        std::vector<std::string> others, see_also;
        for (const std::string& name : names)
            if (name != b.name)
                others.push_back(name + "(1)");
        bool in_see_also = false;
        for (std::string line; std::getline(roff, line);) {
            if (line.rfind(".SH", 0) == 0)
                in_see_also = line == ".SH SEE ALSO";
            else if (in_see_also && line.rfind(".BR vornask-", 0) == 0)
                see_also.push_back(line.substr(4, line.find(' ', 4) - 4) + "(1)");
        }
        EXPECT_EQ(see_also, others) << page << ": SEE ALSO";
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, Quotes, testing::ValuesIn(documents()),
                         [](const testing::TestParamInfo<Document>& info) {
                             return info.param.name;
                         });

}  // namespace
