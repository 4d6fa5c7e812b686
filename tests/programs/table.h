// The one format of the tests' tables of data: a row a line, its columns separated by
// tabs; a line that starts with "#" and an empty line are no rows. A text stands in
// double quotes, where \n is a line end, \t a tab, \" a quote and \\ a backslash.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace table {

struct Row {
    int line = 0;  // its line in the file, from 1
    std::vector<std::string> columns;
};

// A text column: between double quotes, with its escapes read.
inline std::string unquoted(const std::string& field) {
    std::string text;
    for (size_t i = 1; i + 1 < field.size(); ++i) {
        if (field[i] == '\\' && i + 2 < field.size()) {
            const char escaped = field[++i];
            text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        } else {
            text += field[i];
        }
    }
    return text;
}

// Whether a column is a text in double quotes.
inline bool quoted(const std::string& field) {
    return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

// The rows of the file at `path`; `found` says whether it could be read.
inline std::vector<Row> rows(const std::string& path, bool* found = nullptr) {
    std::ifstream in(path);
    if (found != nullptr)
        *found = in.good();
    std::vector<Row> all;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        Row row;
        row.line = number;
        size_t from = 0;
        for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
            row.columns.push_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        row.columns.push_back(line.substr(from));
        all.push_back(row);
    }
    return all;
}

}  // namespace table
