#pragma once
// Running the real readers and tools of the tests (pdftotext, qpdf...) through the shell.

#include <filesystem>
#include <string>

namespace cuivrelle::testing {

// A path as one single-quoted shell word.
std::string quoted(const std::filesystem::path& path);

// Runs a shell command and gives its standard output; `status` is the exit status (-1 when the
// command could not be started or did not exit).
std::string run(const std::string& command, int& status);

}  // namespace cuivrelle::testing
