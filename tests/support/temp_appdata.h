#pragma once
// Every test that touches the store runs with APPDATA pointing into a fresh temporary folder.

#include <filesystem>
#include <optional>
#include <string>

#include "support/scoped_env.h"

namespace cuivrelle::testing {

class TempAppData {
public:
    TempAppData();
    ~TempAppData();
    TempAppData(const TempAppData&) = delete;
    TempAppData& operator=(const TempAppData&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The folder and file the store uses under this APPDATA.
    std::filesystem::path data_dir() const { return root_ / "Orvaleine" / "Cuivrelle"; }
    std::filesystem::path db_file() const { return data_dir() / "recettes.sqlite"; }

private:
    std::filesystem::path root_;
    ScopedEnv appdata_;
};

// A fresh empty folder under the system's temporary folder, removed by the caller.
std::filesystem::path make_temp_dir(const std::string& prefix);

// A whole file as bytes (empty when it cannot be read), and a file written whole.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace cuivrelle::testing
