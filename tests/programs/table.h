// The one format of the tests' tables of data: a row a line, its columns separated by
// tabs; a line that starts with "#" and an empty line are no rows. A text stands in
// double quotes, escaped as printf's %b reads it (\n a line end, \r a carriage return,
// \t a tab, \\ a backslash, \0NNN or \NNN a byte in octal), and \" a quote: the same
// for the tests, CMake's scripts and the shell's.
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
    const size_t end = field.size() - 1;  // the closing quote
    auto octal = [](char ch) { return ch >= '0' && ch <= '7'; };
    for (size_t i = 1; i < end; ++i) {
        if (field[i] != '\\' || i + 1 == end) {
            text += field[i];
            continue;
        }
        const char escaped = field[++i];
        if (octal(escaped)) {
            // \0 and up to three digits more, or up to three digits.
            int value = 0;
            size_t k = escaped == '0' ? i + 1 : i;
            for (const size_t last = k + 3; k < last && k < end && octal(field[k]); ++k)
                value = value * 8 + (field[k] - '0');
            text += static_cast<char>(value);
            i = k - 1;
        } else {
            text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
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
