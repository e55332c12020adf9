/*
 * Runs shell commands through popen, collecting what they print, and quotes paths for use inside
 * those commands.
 */
#include "support/shell.h"

#include <sys/wait.h>

#include <cstdio>

namespace cuivrelle::testing {

std::string quoted(const std::filesystem::path& path) {
    std::string out = "'";
    // A quote cannot be escaped within single quotes, so it closes the word, adds \' and reopens
    // it: a'b becomes 'a'\''b'.
    for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int raw = ::pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

}  // namespace cuivrelle::testing
