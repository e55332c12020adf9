/*
 * Turns a zip, a gzip stream or a folder into bytes held in memory, writing nothing to disk. The
 * two signature tests look only at leading bytes, so input that passes one can still be refused by
 * its reader. The caller's UnpackBudget is passed by reference and lowered as data comes in, so
 * calls that share one also share its limits. The zip and folder readers charge both files and
 * bytes, gunzip only bytes. A refusal is thrown as an ExchangeError with a French message, and the
 * budget keeps what was already charged.
 */
#include "exchange/archive_read.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <system_error>

namespace cuivrelle {

namespace {

std::string in_guillemets(std::string_view s) {
    return "« " + std::string(s) + " »";
}

// Returned rather than thrown, so that gunzip can release its stream first. The message quotes the
// full limit, even when earlier reads had already used part of the budget.
ExchangeError too_big(const std::string& name) {
    return ExchangeError(
        in_guillemets(name) + " se décompresse en plus de " +
        std::to_string(MAX_UNPACKED_BYTES / (1024 * 1024)) +
        " Mo : une archive aussi grosse n'est pas un export de recettes (archive piégée ?).");
}

ExchangeError too_many(const std::string& name) {
    return ExchangeError(
        in_guillemets(name) + " contient plus de " + std::to_string(MAX_ARCHIVE_ENTRIES) +
        " fichiers : une archive aussi grosse n'est pas un export de recettes (archive piégée ?).");
}

// Compares before subtracting, because the unsigned budget would wrap to a huge value: with 10
// bytes left, a charge of 11 throws and leaves 10.
void spend(UnpackBudget& budget, std::uintmax_t bytes, const std::string& name) {
    if (bytes > budget.bytes) throw too_big(name);
    budget.bytes -= bytes;
}

// Discards instead of closing: nothing is written back, and there is no failure to report from a
// destructor.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

bool looks_like_zip(std::string_view bytes) {
    // The second signature is the end record, which comes first in a zip that has no entries.
    return bytes.starts_with(std::string_view("PK\x03\x04", 4)) ||
           bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

bool looks_like_gzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// Judges the text of the path alone, without touching the disk. Both slashes separate parts,
// whichever system made the archive. Only a whole part equal to ".." is refused: "a/../b" and
// "a\..\b" fail, "a..b" passes.
bool entry_path_is_safe(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // "C:…" from another system
    std::size_t start = 0;
    // The last part ends at path.size(), which puts start one past it and ends the loop. A
    // trailing slash gives one last empty part, which passes.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::vector<ArchiveEntry> read_zip(std::string_view bytes, const std::string& name, UnpackBudget& budget) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the buffer with the caller: libzip reads bytes in place, so they
    // must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        throw ExchangeError(in_guillemets(name) + " n'est pas une archive zip lisible.");
    }
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source to us; after a successful one the archive owns it and
        // frees it when discarded.
        zip_source_free(source);
        throw ExchangeError(in_guillemets(name) + " n'est pas une archive zip lisible (archive abîmée ?).");
    }

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) throw ExchangeError(in_guillemets(name) + " n'est pas une archive zip lisible.");
    // Folder entries count here too, although they are skipped below.
    if (static_cast<std::uintmax_t>(count) > budget.entries) throw too_many(name);
    budget.entries -= static_cast<std::size_t>(count);

    // Everything is checked before anything is unpacked.
    std::vector<std::pair<zip_uint64_t, std::string>> files;
    std::uintmax_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            stat.name == nullptr) {
            throw ExchangeError(in_guillemets(name) + " n'est pas une archive zip lisible (entrée abîmée).");
        }
        const std::string path = stat.name;
        if (!entry_path_is_safe(path)) {
            throw ExchangeError(in_guillemets(name) + " contient un fichier qui sort de son dossier (" +
                                in_guillemets(path) + ") : l'archive est refusée.");
        }
        // back() needs a path that is not empty, which the check above ensures.
        if (path.back() == '/') continue;
        if ((stat.valid & ZIP_STAT_SIZE) != 0) {
            // Sizes are summed across entries: with 100 bytes left, entries of 60 and 50 are
            // refused at the second. The budget is not lowered here, since the declared size may
            // be absent or false; the bytes really unpacked are charged below.
            declared += stat.size;
            if (declared > budget.bytes) throw too_big(name);
        }
        files.emplace_back(static_cast<zip_uint64_t>(i), path);
    }

    std::vector<ArchiveEntry> entries;
    entries.reserve(files.size());
    std::string buffer(64 * 1024, '\0');
    for (const auto& [index, path] : files) {
        // Declared inside the loop, so each file is closed before the archive it belongs to is
        // discarded.
        std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(archive.get(), index, 0));
        if (!file) {
            throw ExchangeError(in_guillemets(path) + " (dans " + in_guillemets(name) +
                                ") ne peut pas être décompressé (chiffré ou abîmé).");
        }
        ArchiveEntry entry{path, {}};
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
            if (got < 0) {
                throw ExchangeError(in_guillemets(path) + " (dans " + in_guillemets(name) +
                                    ") ne peut pas être décompressé.");
            }
            if (got == 0) break;
            // Charged before the append, so the entry never grows past the budget by even one
            // block.
            spend(budget, static_cast<std::uintmax_t>(got), name);
            entry.bytes.append(buffer.data(), static_cast<std::size_t>(got));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string gunzip(std::string_view bytes, const std::string& name, UnpackBudget& budget) {
    z_stream stream{};
    // Adding 16 makes zlib expect a gzip header and check the gzip trailer.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw ExchangeError(in_guillemets(name) + " ne peut pas être décompressé.");
    std::string out;
    std::string buffer(64 * 1024, '\0');
    std::size_t offset = 0;
    int status = Z_OK;
    // Frees the zlib state, which has no owner to do it, then returns the error for the caller to
    // throw.
    const auto fail = [&](const std::string& why) {
        inflateEnd(&stream);
        return ExchangeError(why);
    };
    while (offset < bytes.size()) {
        // avail_in is a uInt, so input longer than UINT_MAX goes in by pieces.
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - offset, UINT_MAX);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
        stream.avail_in = static_cast<uInt>(chunk);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = inflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that no progress was possible, so it is not treated as damage
            // here.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                throw fail(in_guillemets(name) + " n'est pas un fichier gzip lisible (fichier abîmé ?).");
            }
            const std::size_t produced = buffer.size() - stream.avail_out;
            if (produced > budget.bytes) throw fail(too_big(name).what());
            budget.bytes -= produced;
            out.append(buffer.data(), produced);
            if (status == Z_STREAM_END) break;
        } while (stream.avail_out == 0 && stream.avail_in > 0);
        // Input left over after the end of a member is not counted, so offset lands exactly on the
        // byte that follows it.
        const std::size_t used = chunk - stream.avail_in;
        offset += used;
        if (status == Z_STREAM_END) {
            // Another member may follow, as `cat a.gz b.gz` makes.
            if (offset < bytes.size() && looks_like_gzip(bytes.substr(offset))) {
                inflateReset(&stream);
                continue;
            }
            // Trailing bytes that do not start another member are ignored.
            break;
        }
        if (used == 0 && status == Z_BUF_ERROR) break;
    }
    inflateEnd(&stream);
    // Status is still Z_OK for empty input, which is therefore reported as incomplete, as is a
    // last member cut short.
    if (status != Z_STREAM_END)
        throw ExchangeError(in_guillemets(name) + " est un fichier gzip incomplet (fichier tronqué ?).");
    return out;
}

std::vector<ArchiveEntry> read_folder(const std::filesystem::path& folder, UnpackBudget& budget) {
    namespace fs = std::filesystem;
    const std::string name = folder.filename().string();
    std::vector<ArchiveEntry> entries;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) throw ExchangeError("Le dossier " + in_guillemets(name) + " ne peut pas être lu.");
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error)
            throw ExchangeError("Le dossier " + in_guillemets(name) + " ne peut pas être lu jusqu'au bout.");
        const fs::directory_entry& e = *it;
        // Links are skipped, so a link inside the folder cannot bring in a file from elsewhere.
        if (e.is_symlink(error) || !e.is_regular_file(error)) continue;
        if (budget.entries == 0) throw too_many(name);
        --budget.entries;
        const std::uintmax_t size = e.file_size(error);
        if (error) continue;
        // Charged before the string is allocated, so a huge file is refused without reserving
        // memory for it.
        spend(budget, size, name);
        std::ifstream in(e.path(), std::ios::binary);
        if (!in) continue;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        // Keeps only what was read, in case the file became shorter after its size was taken.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        entries.push_back({fs::relative(e.path(), folder, error).generic_string(), std::move(bytes)});
    }
    // Directory iteration has no specified order; sorting by path gives the same result on each
    // run.
    std::sort(entries.begin(), entries.end(),
              [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.path < b.path; });
    return entries;
}

}  // namespace cuivrelle
