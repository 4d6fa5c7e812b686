// The console that the vornask programs share: a prompt is on the screen before the
// program waits for its answer, answers are read from standard input by one rule on every
// system, a failure is told in one line on standard error with exit status 1, and output
// that could not be written never ends in status 0.
#pragma once

namespace console {

// Writes `text` (a prompt, without a line end) to standard output and flushes it.
void prompt(const char* text);

// Writes a result line with std::printf's conversions; a failed write is told by finish().
[[gnu::format(printf, 1, 2)]] void print(const char* format, ...);

// Reads the next byte of standard input, whatever it is; false at its end or on an error.
bool read_byte(char& byte);

// Reads one number as a "%lf" read does, the answer called `what` ("the width") in
// messages; false where none could be read there.
bool read_number(double& value, const char* what);

// Tells "program: message" on standard error and returns the exit status 1.
int fail(const char* program, const char* message);

// Tells why a read_byte failed: a read error, or else `message`; returns 1.
int fail_input(const char* program, const char* message);

// Tells why the last read_number failed, naming the answer it was for; returns 1.
int fail_number(const char* program);

// Refuses the answer called `what` for its value: "what rule", and what was typed for it.
int fail_value(const char* program, const char* what, const char* rule);

// Ends a run that got to its end: 0, or 1 with a message where output was not written.
int finish(const char* program);

}  // namespace console
