// The console that the vornask programs share: a prompt is on the screen before the
// program waits for its answer, answers are read from standard input by one rule on every
// system, a failure is told in one line on standard error with exit status 1, and output
// that could not be written never ends in status 0.
#pragma once

namespace console {

// An answer the program reads, known to the console by this object alone; `name` is what
// messages call it ("the width").
struct Answer {
    const char* name;
};

// Names the program ("vornask-areas") at the head of each message; called first in main.
void begin(const char* program);

// Writes `text` (a prompt, without a line end) to standard output and flushes it.
void prompt(const char* text);

// Writes a result line with std::printf's conversions; a failed write is told by finish().
[[gnu::format(printf, 1, 2)]] void print(const char* format, ...);

// Reads the next byte of standard input, whatever it is; false at its end or on an error.
bool read_byte(char& byte);

// Reads one number for `answer` as a "%lf" read does; false where none could be read there.
bool read_number(double& value, const Answer& answer);

// Tells "program: message" on standard error, the message by printf's conversions; returns 1.
[[gnu::format(printf, 1, 2)]] int fail(const char* format, ...);

// Tells why a read_byte failed: a read error, or else the message of `format`; returns 1.
[[gnu::format(printf, 1, 2)]] int fail_input(const char* format, ...);

// Tells why the last read_number failed, naming the answer it was for; returns 1.
int fail_number();

// Refuses `answer` for its value: its name, the rule of `rule`, and what was typed for it.
[[gnu::format(printf, 2, 3)]] int fail_value(const Answer& answer, const char* rule, ...);

// Ends a run that got to its end: 0, or 1 with a message where output was not written.
int finish();

}  // namespace console
