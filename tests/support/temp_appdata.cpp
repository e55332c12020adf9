/*
 * Gives a test its own APPDATA folder, made on construction and removed on destruction, with
 * helpers that read and write whole files as bytes.
 */
#include "support/temp_appdata.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cuivrelle::testing {

std::filesystem::path make_temp_dir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

TempAppData::TempAppData() : root_(make_temp_dir("cuivrelle-test")), appdata_("APPDATA", root_.c_str()) {}

// Owner rights come back first, or a root made read-only could not be emptied; the error codes
// keep the destructor from throwing.
TempAppData::~TempAppData() {
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
}

}  // namespace cuivrelle::testing
