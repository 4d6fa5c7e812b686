// The programs under test: the build's own, or those of the folder VORNASK_PROGRAMS names,
// started through VORNASK_RUNNER by scripts of this test process's own; and the fold of a
// Windows program's line ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "internal.h"

namespace harness {
namespace detail {
namespace {

// How the programs under test are reached, from the environment, once per test process.
struct Setup {
    std::string folder;                // VORNASK_PROGRAMS
    std::vector<std::string> runner;   // VORNASK_RUNNER, split on blanks
    bool windows = false;              // VORNASK_WINDOWS: the folder holds Windows programs
    std::string preload;               // the line-buffering library
    std::string scripts;               // the folder of the scripts that start the runner
    std::vector<std::string> written;  // the files there, removed at exit
    std::vector<std::pair<std::string, std::string>> targets;  // script, program
};

Setup& setup() {
    static Setup* const s = [] {
        Setup* made = new Setup;
        if (const char* folder = std::getenv("VORNASK_PROGRAMS"))
            made->folder = folder;
        if (!made->folder.empty()) {
            const char* windows = std::getenv("VORNASK_WINDOWS");
            made->windows = windows != nullptr && *windows != '\0';
            std::istringstream words(
                std::getenv("VORNASK_RUNNER") != nullptr ? std::getenv("VORNASK_RUNNER") : "");
            made->runner.assign(std::istream_iterator<std::string>(words),
                                std::istream_iterator<std::string>());
        }
#ifdef VORNASK_LINE_BUFFERED
        // The build's own library is for the build's own programs only: programs from
        // elsewhere take theirs from VORNASK_PRELOAD, or have none.
        if (made->folder.empty())
            made->preload = VORNASK_LINE_BUFFERED;
#endif
        if (const char* preload = std::getenv("VORNASK_PRELOAD"))
            made->preload = preload;
        return made;
    }();
    return *s;
}

void remove_scripts() {
    Setup& s = setup();
    for (auto it = s.written.rbegin(); it != s.written.rend(); ++it)
        if (unlink(it->c_str()) != 0)
            rmdir(it->c_str());
}

// `word` in single quotes, for a shell.
std::string quoted(const std::string& word) {
    std::string q = "'";
    for (const char ch : word)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Writes the script `path` that starts `program` through the runner, with `extra` words
// before the program; false where it cannot be written.
bool write_script(const std::string& path, const std::string& program,
                  const std::vector<std::string>& extra) {
    Setup& s = setup();
    std::string text = "#!/bin/sh\nexec";
    for (const std::string& word : s.runner)
        text += " " + quoted(word);
    for (const std::string& word : extra)
        text += " " + quoted(word);
    text += " " + quoted(program) + " \"$@\"\n";
    std::ofstream file(path);
    file << text;
    file.close();
    if (!file || chmod(path.c_str(), 0755) != 0)
        return false;
    s.written.push_back(path);
    return true;
}

}  // namespace

std::string target(const std::string& path) {
    for (const auto& [script, program] : setup().targets)
        if (script == path)
            return program;
    return path;
}

// A program of this machine gets the library in its environment, one through a runner
// gets it from the runner (the second script of program()'s, which passes it).
LineBuffered line_buffered(const std::string& program) {
    if (target(program) != program)
        return {setup().scripts + "/line-buffered" + program.substr(program.rfind('/')), ""};
    return {program, setup().preload};
}

const std::string& preload_library() {
    return setup().preload;
}

std::string runner_command(const std::string& word) {
    const Setup& s = setup();
    if (s.scripts.empty() || word.compare(0, s.scripts.size() + 1, s.scripts + "/") != 0)
        return "";
    std::ifstream file(word);
    std::string line;
    while (std::getline(file, line))
        if (line.compare(0, 5, "exec ") == 0)
            return line.substr(5);
    return "";
}

void fold_line_ends(std::string& bytes) {
    bytes = folded(bytes);
}

}  // namespace detail

using namespace detail;

std::string program(const char* built) {
    Setup& s = setup();
    if (s.folder.empty())
        return built;
    const char* slash = std::strrchr(built, '/');
    const std::string name = slash != nullptr ? slash + 1 : built;
    const std::string path = s.folder + "/" + name + (s.windows ? ".exe" : "");
    if (s.runner.empty())
        return path;
    if (s.scripts.empty()) {
        char folder[] = "/tmp/vornask-runner-XXXXXX";
        if (mkdtemp(folder) == nullptr ||
            mkdir((std::string(folder) + "/line-buffered").c_str(), 0755) != 0) {
            ADD_FAILURE() << "the test could not make a folder for the runner's scripts";
            return path;
        }
        s.scripts = folder;
        s.written = {s.scripts, s.scripts + "/line-buffered"};
        std::atexit(remove_scripts);
    }
    const std::string script = s.scripts + "/" + name;
    if (target(script) != script)
        return script;
    if (!write_script(script, path, {}) || !write_script(s.scripts + "/line-buffered/" + name, path,
                                                         {"-E", "LD_PRELOAD=" + s.preload})) {
        ADD_FAILURE() << "the test could not write the script " << script;
        return path;
    }
    s.targets.emplace_back(script, path);
    return script;
}

bool windows_programs() {
    return setup().windows;
}

std::string folded(const std::string& bytes) {
    if (!windows_programs())
        return bytes;
    std::string read;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n')
            read += bytes[i];
    return read;
}

}  // namespace harness
