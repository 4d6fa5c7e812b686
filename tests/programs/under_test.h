// The programs under test, for the checks that hold for every program: the build's list
// (built_programs.h, which the build writes from VORNASK_PROGRAMS), each where
// harness::program() finds it, with what tests/programs/programs.txt says of it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "built_programs.h"
#include "harness.h"
#include "table.h"

namespace under_test {

struct Program {
    std::string name;    // vornask-FOLDER
    std::string folder;  // its folder in the source tree, which holds its manual page
    std::string path;    // where harness::program() finds it
    // Its row of programs.txt, where it has one.
    bool has_row = false;
    std::string answers;
    std::string first_prompt;
    int result_lines = -1;  // -1 where the result may hold line ends of its own
    long number_seed = -1;  // -1 for a program that reads bytes, not numbers
};

inline const std::string table = SOURCE_DIR "/tests/programs/programs.txt";

using table::unquoted;

inline const std::vector<Program>& all() {
    static const std::vector<Program> programs = [] {
        std::vector<Program> made;
        for (const built::Program& b : built::programs) {
            Program p;
            p.name = b.name;
            p.folder = b.folder;
            p.path = harness::program(b.file);
            made.push_back(p);
        }
        std::ifstream in(table);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> fields;
            std::istringstream columns(line);
            for (std::string field; std::getline(columns, field, '\t');)
                fields.push_back(field);
            for (Program& p : made) {
                if (fields.size() != 5 || fields[0] != p.name)
                    continue;
                p.has_row = true;
                p.answers = unquoted(fields[1]);
                p.first_prompt = unquoted(fields[2]);
                p.result_lines = fields[3] == "-" ? -1 : std::stoi(fields[3]);
                p.number_seed = fields[4] == "-" ? -1 : std::stol(fields[4]);
            }
        }
        return made;
    }();
    return programs;
}

// What a check says where a program has no row of five columns in the table.
inline std::string no_row(const Program& p) {
    return table + " has no row for " + p.name + " (five columns, separated by tabs)";
}

// The program of that name, or where the build has none, one with no path (which the
// harness then fails to start).
inline const Program& find(const std::string& name) {
    static const Program none;
    for (const Program& p : all())
        if (p.name == name)
            return p;
    return none;
}
inline const std::string* named(const std::string& name) {
    return &find(name).path;
}

inline void PrintTo(const Program& p, std::ostream* os) {
    *os << p.name;
}

}  // namespace under_test
