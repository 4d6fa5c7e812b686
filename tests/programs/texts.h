// The programs' texts, for every test: their prompts, result lines and messages, read from
// each program's table (NAME/program.txt, its rows of texts) and tests/programs/texts.txt
// (the console's messages, which every program writes), so that a text stands once, as
// data.
// The tests build what a program must write from them, which holds the tables against the
// running programs. A program ends its lines in "\n"; on_screen() gives a text as a
// terminal shows it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "table.h"

namespace texts {

// A text of a program, where its table says it.
struct Text {
    std::string kind;  // prompt, result, message or answer
    std::string key;   // its name for the tests
    std::string text;  // with its conversions: %A (an answer's name), %s, %d, %f, %+f, %c
    std::string file;  // the table
    int line = 0;
};

// The table of a program's folder, and that of the console's messages.
inline std::string table_of(const std::string& folder) {
    return SOURCE_DIR "/" + folder + "/program.txt";
}
inline const std::string console_table = SOURCE_DIR "/tests/programs/texts.txt";

// Stops the test program where a table is missing or wrong, saying what to write there.
[[noreturn]] inline void missing(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

inline std::vector<Text> read_texts(const std::string& path, const std::string& program) {
    const std::string form =
        " (a line each: KIND<TAB>KEY<TAB>\"TEXT\", KIND one of prompt, "
        "result, message and answer; see the first lines of areas/program.txt)";
    bool found = false;
    const std::vector<table::Row> rows = table::rows(path, &found);
    if (!found)
        missing(path + " is missing: write there the prompts, result lines and messages of " +
                program + form);
    std::vector<Text> all;
    for (const table::Row& row : rows) {
        const auto& c = row.columns;
        if (c.size() == 3 && (c[0] == "run" || c[0] == "same"))
            continue;  // not a text: under_test.h and same_answers.sh read them
        if (c.size() != 3 ||
            (c[0] != "prompt" && c[0] != "result" && c[0] != "message" && c[0] != "answer") ||
            !table::quoted(c[2]))
            missing(path + ":" + std::to_string(row.line) + ": not a text" + form);
        all.push_back({c[0], c[1], table::unquoted(c[2]), path, row.line});
    }
    return all;
}

// A program's texts, its own in the order of its table, then the console's messages.
inline const std::vector<Text>& of(const std::string& program) {
    static std::map<std::string, std::vector<Text>> read;
    auto at = read.find(program);
    if (at == read.end()) {
        std::vector<Text> all =
            read_texts(table_of(program.substr(program.find('-') + 1)), program);
        for (const Text& t : read_texts(console_table, "the console"))
            all.push_back(t);
        at = read.emplace(program, all).first;
    }
    return at->second;
}

// The text of that key, as its table writes it.
inline std::string text(const std::string& program, const std::string& key) {
    for (const Text& t : of(program))
        if (t.key == key)
            return t.text;
    missing(table_of(program.substr(program.find('-') + 1)) + " has no text \"" + key + "\" of " +
            program + ": write its line there: KIND<TAB>" + key + "<TAB>\"TEXT\"");
}

// The end of the conversion that starts at `at` (a '%') in `format`, past its kind.
inline size_t conversion_end(const std::string& format, size_t at) {
    size_t k = at + 1;
    while (k < format.size() &&
           std::string("-+ #0123456789.l").find(format[k]) != std::string::npos)
        ++k;
    return k < format.size() ? k + 1 : format.size();
}

// A text with each conversion replaced by the next of `values`, as the program writes it.
inline std::string filled(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        const size_t end = conversion_end(format, i);
        if (next >= values.size())
            missing("too few values for \"" + format + "\"");
        out += values[next++];
        i = end;
    }
    if (next != values.size())
        missing("too many values for \"" + format + "\"");
    return out;
}

// A program's text of that key with its values; a message, with "PROGRAM: " before it.
inline std::string written(const std::string& program, const std::string& key,
                           const std::vector<std::string>& values = {}) {
    for (const Text& t : of(program))
        if (t.key == key)
            return (t.kind == "message" ? program + ": " : "") + filled(t.text, values);
    return text(program, key);  // which says what is missing
}

// A text as a terminal in its usual mode shows it: each "\n" as "\r\n".
inline std::string on_screen(const std::string& text) {
    std::string shown;
    for (const char ch : text)
        shown += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return shown;
}

// "PROGRAM: expected a number for WHAT, found "FOUND"", where FOUND is the text as the
// message shows it (escaped and cut).
inline std::string expected_number(const std::string& program, const std::string& what,
                                   const std::string& found) {
    return written(program, "expected_number", {what, found});
}
// The same, where FOUND is glued to the earlier answer TO, whose word is TEXT.
inline std::string glued(const std::string& program, const std::string& what,
                         const std::string& found, const std::string& to, const std::string& text) {
    return written(program, "glued", {what, found, to, text});
}
inline std::string ended_before(const std::string& program, const std::string& what) {
    return written(program, "ended_before", {what});
}
inline std::string too_long(const std::string& program, const std::string& what) {
    return written(program, "too_long", {what});
}
inline std::string read_error(const std::string& program, const std::string& reason) {
    return written(program, "read_error", {reason});
}
inline std::string write_error(const std::string& program, const std::string& reason) {
    return written(program, "write_error", {reason});
}

// How a text begins: up to its first conversion, without a line end.
inline std::string start_of(const std::string& text) {
    std::string start = text.substr(0, text.find('%'));
    if (!start.empty() && start.back() == '\n')
        start.pop_back();
    return start;
}

// A program's prompts, in their order, and how each of its result lines begins that
// begins with a text: for the random dialogues (random_screens.cpp).
struct Dialogue {
    std::string name;
    std::vector<std::string> prompts;
    std::vector<std::string> results;
};
inline Dialogue dialogue(const std::string& program) {
    Dialogue d{program, {}, {}};
    for (const Text& t : of(program)) {
        if (t.kind == "prompt")
            d.prompts.push_back(t.text);
        const std::string start = start_of(t.text);
        if (t.kind == "result" && !start.empty()) {
            bool known = false;
            for (const std::string& r : d.results)
                known = known || r == start;
            if (!known)
                d.results.push_back(start);
        }
    }
    return d;
}

namespace cyclic {
const std::string name = "vornask-cyclic";
const std::string prompt = text(name, "prompt");
const std::string heading = text(name, "heading");
const std::string result_start = start_of(heading);
// A run that got to its end over a pipe, with nothing echoed: the heading follows the
// prompt on its line.
inline std::string rotated(const std::string& five) {
    return prompt + heading +
           written(name, "rotated",
                   {five.substr(0, 1), five.substr(1, 1), five.substr(2, 1), five.substr(3, 1),
                    five.substr(4)});
}
inline std::string ended_after(int got) {
    return written(name, "ended_after", {std::to_string(got)});
}
}  // namespace cyclic

namespace areas {
const std::string name = "vornask-areas";
const std::string length = text(name, "length");
const std::string width = text(name, "width");
const std::string diameter = text(name, "diameter");
const std::string prompts = length + width;  // the rectangle's, run together over a pipe
const std::string rectangle_start = start_of(text(name, "rectangle"));
const std::string circle_start = start_of(text(name, "circle"));
inline std::string rectangle(const std::string& area) {
    return written(name, "rectangle", {area});
}
inline std::string circle(const std::string& area) {
    return written(name, "circle", {area});
}
// A run over a pipe up to the diameter's prompt, and one that got to its end.
inline std::string to_the_diameter(const std::string& rectangle_area) {
    return prompts + rectangle(rectangle_area) + diameter;
}
inline std::string full(const std::string& rectangle_area, const std::string& circle_area) {
    return to_the_diameter(rectangle_area) + circle(circle_area);
}
}  // namespace areas

namespace quadratic {
const std::string name = "vornask-quadratic";
const std::string a = text(name, "a");
const std::string b = text(name, "b");
const std::string c = text(name, "c");
const std::string prompts = a + b + c;  // run together over a pipe
const std::string first_start = start_of(text(name, "first"));
const std::string second_start = start_of(text(name, "second"));
// The two result lines, for solutions as printed: a real one, or a complex one as its
// real part and its signed imaginary part run together, with the "i" after them.
inline std::string solution(const std::string& which, const std::string& value) {
    const size_t i =
        value.size() > 1 && value.back() == 'i' ? value.find_first_of("+-", 1) : std::string::npos;
    if (i == std::string::npos)
        return written(name, which, {value});
    return written(name, which + "_complex",
                   {value.substr(0, i), value.substr(i, value.size() - i - 1)});
}
inline std::string solutions(const std::string& first, const std::string& second) {
    return solution("first", first) + solution("second", second);
}
// A run that got to its end over a pipe.
inline std::string solved(const std::string& first, const std::string& second) {
    return prompts + solutions(first, second);
}
// A coefficient refused for its value, with what was typed for it; `coefficient` is a,
// b or c.
inline std::string not_quadratic(const std::string& typed) {
    return written(name, "not_quadratic", {typed});
}
inline std::string not_finite(const std::string& coefficient, const std::string& typed) {
    return written(name, "not_finite", {"'" + coefficient + "'", typed});
}
}  // namespace quadratic

}  // namespace texts
