// A too-long answer is refused after its first 65536 bytes, the limit and one more, and
// those are taken: the rest stays in the file for the next reader, wherever the reads fell
// (items of 65536, 65537, 69632 and 69633 bytes leave 5, 6, 4101 and 4102 bytes). The item
// stands at the file's start or 4 bytes on: the rows of one form of item, for a program
// that reads numbers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rows.h"

// The rows FORM_SIZE_at_offset_N: `item` makes the item of a size, and `refusal` gives
// the standard output and error of the program where the item is its first answer or
// comes after "1 2 ".
inline std::vector<rows::Run> too_long_in_a_file(
    const std::string& form, const std::string* program, std::string (*item)(size_t size),
    std::pair<std::string, std::string> (*refusal)(bool first)) {
    std::vector<rows::Run> made;
    for (const size_t size : {65536, 65537, 69632, 69633}) {
        for (const std::string before : {"", "1 2 "}) {
            const std::string whole = item(size);
            const std::string rest = whole.substr(65536) + " 1 1\n";
            const auto [out, err] = refusal(before.empty());
            made.push_back(rows::Run{
                form + "_" + std::to_string(size) + "_at_offset_" + std::to_string(before.size()),
                program, rows::file(before + whole + " 1 1\n"), out + rest, err, 0,
                rows::followed_by("cat")});
        }
    }
    return made;
}
