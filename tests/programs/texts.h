// The programs' texts, written once for every test: their names, prompts and result
// lines, and builders of their messages, each a whole line of standard error. A program
// ends its lines in "\n"; on_screen() gives a text as a terminal shows it.
#pragma once

#include <string>
#include <vector>

namespace texts {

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
    return program + ": expected a number for " + what + ", found \"" + found + "\"\n";
}
// The same, where FOUND is glued to the earlier answer TO, whose word is TEXT.
inline std::string glued(const std::string& program, const std::string& what,
                         const std::string& found, const std::string& to, const std::string& text) {
    return program + ": expected a number for " + what + ", found \"" + found + "\" glued to " +
           to + " \"" + text + "\"\n";
}
inline std::string ended_before(const std::string& program, const std::string& what) {
    return program + ": the input ended before " + what + "\n";
}
inline std::string too_long(const std::string& program, const std::string& what) {
    return program + ": the answer for " + what + " is longer than 65535 bytes\n";
}
inline std::string read_error(const std::string& program, const std::string& reason) {
    return program + ": read error: " + reason + "\n";
}
inline std::string write_error(const std::string& program, const std::string& reason) {
    return program + ": write error: " + reason + "\n";
}

namespace cyclic {
const std::string name = "vornask-cyclic";
const std::string prompt = "Enter 5 characters: ";
const std::string heading = "After cyclic exchange:\n";
const std::string result_start = "After cyclic exchange:";
// A run that got to its end over a pipe, with nothing echoed: the heading follows the
// prompt on its line.
inline std::string rotated(const std::string& five) {
    return prompt + heading + five + "\n";
}
inline std::string ended_after(int got) {
    return name + ": the input ended after " + std::to_string(got) + " of 5 characters\n";
}
}  // namespace cyclic

namespace areas {
const std::string name = "vornask-areas";
const std::string length = "Enter the length of the rectangle: ";
const std::string width = "Enter the width of the rectangle: ";
const std::string diameter = "Enter the diameter of a circle: ";
const std::string prompts = length + width;  // the rectangle's, run together over a pipe
const std::string rectangle_start = "The area of the rectangle is ";
const std::string circle_start = "The area of the circle is ";
inline std::string rectangle(const std::string& area) {
    return rectangle_start + area + "\n";
}
inline std::string circle(const std::string& area) {
    return circle_start + area + "\n";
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
const std::string a = "Enter the value of 'a': ";
const std::string b = "Enter the value of 'b': ";
const std::string c = "Enter the value of 'c': ";
const std::string prompts = a + b + c;  // run together over a pipe
const std::string first_start = "First solution: ";
const std::string second_start = "Second solution: ";
inline std::string solutions(const std::string& first, const std::string& second) {
    return first_start + first + "\n" + second_start + second + "\n";
}
// A run that got to its end over a pipe.
inline std::string solved(const std::string& first, const std::string& second) {
    return prompts + solutions(first, second);
}
// A coefficient refused for its value, with what was typed for it; `coefficient` is a,
// b or c.
inline std::string not_quadratic(const std::string& typed) {
    return name + ": 'a' must not be zero in a quadratic equation, found \"" + typed + "\"\n";
}
inline std::string not_finite(const std::string& coefficient, const std::string& typed) {
    return name + ": '" + coefficient + "' must be a finite number, found \"" + typed + "\"\n";
}
}  // namespace quadratic

// Each program's prompts, in their order, and how each of its result lines begins: for
// the random dialogues (random_screens.cpp), which stop at a program of the build that
// has none here.
struct Dialogue {
    std::string name;
    std::vector<std::string> prompts;
    std::vector<std::string> results;
};
inline const std::vector<Dialogue> dialogues = {
    {cyclic::name, {cyclic::prompt}, {cyclic::result_start}},
    {areas::name,
     {areas::length, areas::width, areas::diameter},
     {areas::rectangle_start, areas::circle_start}},
    {quadratic::name,
     {quadratic::a, quadratic::b, quadratic::c},
     {quadratic::first_start, quadratic::second_start}},
};

}  // namespace texts
