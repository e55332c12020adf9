#pragma once
// Zip archives and gzip streams made by the tests themselves (libzip and zlib), so that every
// fixture of the import is written where it is read: the exports of other programs, the nested
// archives, and the broken ones (an entry that leaves its folder, a zip bomb).

#include <zip.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cuivrelle::testing {

// A zip file at `path` holding each (path inside, bytes) in order; `store` leaves them
// uncompressed.
inline void write_zip(const std::filesystem::path& path,
                      const std::vector<std::pair<std::string, std::string>>& files, bool store = false) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("zip_open");
    for (const auto& [name, bytes] : files) {
        // libzip keeps the buffer until zip_close: a copy it frees itself (an empty entry needs none,
        // and libzip would not free a buffer of no bytes).
        void* copy = nullptr;
        if (!bytes.empty()) {
            copy = std::malloc(bytes.size());
            std::memcpy(copy, bytes.data(), bytes.size());
        }
        zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), copy != nullptr ? 1 : 0);
        const zip_int64_t index =
            zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw std::runtime_error("zip_file_add " + name);
        }
        if (store) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
}

// The bytes of a zip of these files.
inline std::string zip_bytes(const std::vector<std::pair<std::string, std::string>>& files) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("cuivrelle-zip-" + std::to_string(::getpid()) + ".zip");
    write_zip(path, files);
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
        std::fclose(f);
    }
    std::filesystem::remove(path);
    return bytes;
}

// A gzip stream of `bytes`.
inline std::string gzip_bytes(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Pictures that the import recognises by their first bytes (not meant to be drawn).
inline std::string fake_jpeg(const std::string& tag) {
    return std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF photo " + tag;
}
inline std::string fake_png(const std::string& tag) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + "photo " + tag;
}

}  // namespace cuivrelle::testing
