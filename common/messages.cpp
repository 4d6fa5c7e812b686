// The failures a program tells: their texts, and what was typed, quoted, where a message
// shows it.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "messages.h"
#include "number.h"
#include "output.h"
#include "reader.h"

namespace console {
namespace detail {
namespace {

// Typed text is quoted up to this many bytes, with "..." where more follows or may follow.
constexpr std::size_t quote_limit = 20;
// A quoted text: every byte escaped to four at most, the quotes, "..." and the zero byte.
constexpr std::size_t quoted_size = 4 * quote_limit + 6;

// What was typed for each answer, as far as a message shows it.
struct Kept {
    const Answer* answer;
    char text[quote_limit + 1];
    std::size_t size;  // bytes of the item kept in text (quote_limit + 1 at most)
};
constexpr std::size_t kept_answers = 8;
Kept kept[kept_answers];
std::size_t kept_count = 0;  // answers read; the last kept_answers of them are kept

// Writes `n` bytes into `out` between double quotes, escaped as C escapes a string: a
// quote and a backslash behind a backslash, every byte that is not printable ASCII as
// three octal digits, so that nothing from the input reaches the terminal as a control
// byte; then "..." where `more` follows. `out` has room for quoted_size bytes.
void quote(char* out, const char* bytes, std::size_t n, bool more) {
    std::size_t put = 0;
    out[put++] = '"';
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ch = static_cast<unsigned char>(bytes[i]);
        if (ch == '\\' || ch == '"') {
            out[put++] = '\\';
            out[put++] = static_cast<char>(ch);
        } else if (ch >= 0x20 && ch < 0x7f) {
            out[put++] = static_cast<char>(ch);
        } else {
            out[put++] = '\\';
            out[put++] = static_cast<char>('0' + (ch >> 6));
            out[put++] = static_cast<char>('0' + ((ch >> 3) & 7));
            out[put++] = static_cast<char>('0' + (ch & 7));
        }
    }
    for (const char* dots = more ? "..." : ""; *dots != '\0'; ++dots)
        out[put++] = *dots;
    out[put++] = '"';
    out[put] = '\0';
}

// Appends to `text` (which holds `n` bytes) `size` bytes from `from`, as far as room for
// quote_limit + 1 bytes in all goes, and returns how many it holds then. One byte beyond
// the limit tells that the text is cut.
std::size_t append_bounded(char* text, std::size_t n, const char* from, std::size_t size) {
    for (std::size_t i = 0; i < size && n < quote_limit + 1; ++i)
        text[n++] = from[i];
    return n;
}

// A word of a message, as far as it was read: `size` bytes, and whether the word may go
// on past them.
struct Word {
    std::size_t size;
    bool may_go_on;
};

// Appends to `text` (which holds `n` bytes) the unread bytes up to the end of their word,
// as far as they were read: never more than quote_limit + 1 in all. Where they run to
// the end of what was read, the word may go on in bytes not yet read, and no more is read
// for a message.
Word rest_of_word(char* text, std::size_t n) {
    const Held rest = unread();
    std::size_t next = 0;
    while (n < quote_limit + 1 && next < rest.size &&
           !number::space(static_cast<unsigned char>(rest.bytes[next])))
        text[n++] = rest.bytes[next++];
    return {n, n <= quote_limit && next == rest.size && more_may_follow()};
}

// A text longer than the limit was kept with one byte more, which is never shown: the
// "..." stands for it and for whatever followed.
void quote_cut(char* out, const char* text, std::size_t n, bool may_go_on = false) {
    quote(out, text, n < quote_limit ? n : quote_limit, n > quote_limit || may_go_on);
}

// The refused item and what follows it in its word.
void found_text(char* out) {
    char text[quote_limit + 1];
    const Held refused = failed_item();
    const Word word = rest_of_word(text, append_bounded(text, 0, refused.bytes, refused.size));
    quote_cut(out, text, word.size, word.may_go_on);
}

// The newest of the kept answers read for `answer`, or nullptr where none is kept.
const Kept* kept_for(const Answer& answer) {
    const std::size_t oldest = kept_count > kept_answers ? kept_count - kept_answers : 0;
    for (std::size_t i = kept_count; i-- > oldest;)
        if (kept[i % kept_answers].answer == &answer)
            return &kept[i % kept_answers];
    return nullptr;
}

// The glued earlier answer, from where it began to the end of the word: its kept text,
// then the failed item, which lies apart from the buffer, then what follows it there.
void glued_text(char* out) {
    char text[quote_limit + 1];
    Word word{0, false};
    const Kept* earlier = glued_answer() != nullptr ? kept_for(*glued_answer()) : nullptr;
    if (earlier != nullptr) {
        const Held refused = failed_item();
        word = rest_of_word(
            text, append_bounded(text, append_bounded(text, 0, earlier->text, earlier->size),
                                 refused.bytes, refused.size));
    }
    quote_cut(out, text, word.size, word.may_go_on);
}

// Room for any message: the longest, with two quoted texts, takes about 250 bytes.
void tell_formatted(const char* format, va_list args) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    tell(message);
}

}  // namespace

void keep_answer(const Answer& answer, const char* item, std::size_t size) {
    Kept& newest = kept[kept_count++ % kept_answers];
    newest.answer = &answer;
    newest.size = append_bounded(newest.text, 0, item, size);
}

}  // namespace detail

using namespace detail;

int fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    tell_formatted(format, args);
    va_end(args);
    return 1;
}

int fail_input(const char* format, ...) {
    if (failure() == Failure::read_error)
        return fail("read error: %s", std::strerror(read_errno()));
    va_list args;
    va_start(args, format);
    tell_formatted(format, args);
    va_end(args);
    return 1;
}

// A read error, the input's end, an answer too long, or the first bytes of what was found
// instead, and the earlier answer they are glued to in one word, if any: there the
// fault was typed.
int fail_number() {
    const char* what = failed_answer().name;
    switch (failure()) {
        case Failure::too_long:
            return fail("the answer for %s is longer than %lu bytes", what,
                        static_cast<unsigned long>(answer_limit));
        case Failure::refused: {
            char found[quoted_size], glued[quoted_size];
            found_text(found);
            if (glued_answer() == nullptr)
                return fail("expected a number for %s, found %s", what, found);
            glued_text(glued);
            return fail("expected a number for %s, found %s glued to %s %s", what, found,
                        glued_answer()->name, glued);
        }
        default:
            return fail_input("the input ended before %s", what);
    }
}

int fail_value(const Answer& answer, const char* rule, ...) {
    char refusal[256], typed[quoted_size];
    va_list args;
    va_start(args, rule);
    std::vsnprintf(refusal, sizeof refusal, rule, args);
    va_end(args);
    const Kept* text = kept_for(answer);
    if (text == nullptr)
        return fail("%s %s", answer.name, refusal);
    quote_cut(typed, text->text, text->size);
    return fail("%s %s, found %s", answer.name, refusal, typed);
}

}  // namespace console
