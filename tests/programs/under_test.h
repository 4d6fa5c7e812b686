// The programs under test, for the checks that hold for every program: the build's list
// (built_programs.h, which the build writes from VORNASK_PROGRAMS), each where
// harness::program() finds it, with the run rows of its table (FOLDER/program.txt).
#pragma once

#include <cstdlib>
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
    // Its run rows and first prompt, where its table has them all.
    bool has_row = false;
    std::string answers;
    std::string first_prompt;
    int result_lines = -1;  // -1 where the result may hold line ends of its own
    long number_seed = -1;  // -1 for a program that reads bytes, not numbers
};

// The program's table: its folder's program.txt.
inline std::string table_of(const Program& p) {
    return SOURCE_DIR "/" + p.folder + "/program.txt";
}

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
        for (Program& p : made) {
            int found = 0;  // of the three run rows
            for (const table::Row& row : table::rows(table_of(p))) {
                const std::vector<std::string>& c = row.columns;
                if (c.size() != 3)
                    continue;
                if (c[0] == "prompt" && p.first_prompt.empty() && table::quoted(c[2]))
                    p.first_prompt = unquoted(c[2]);
                if (c[0] != "run")
                    continue;
                if (c[1] == "answers" && table::quoted(c[2]))
                    p.answers = unquoted(c[2]), ++found;
                else if (c[1] == "result_lines")
                    p.result_lines = c[2] == "-" ? -1 : std::atoi(c[2].c_str()), ++found;
                else if (c[1] == "number_seed")
                    p.number_seed = c[2] == "-" ? -1 : std::atol(c[2].c_str()), ++found;
            }
            p.has_row = found == 3 && !p.first_prompt.empty();
        }
        return made;
    }();
    return programs;
}

// What a check says where a program's table lacks a run row or a prompt.
inline std::string no_row(const Program& p) {
    return table_of(p) + " lacks a row of " + p.name +
           ": write there run<TAB>answers<TAB>\"ANSWERS\", run<TAB>result_lines<TAB>N (or -), "
           "run<TAB>number_seed<TAB>N (or -) and its first prompt, prompt<TAB>KEY<TAB>\"TEXT\" "
           "(as areas/program.txt says)";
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
