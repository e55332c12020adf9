#include "export/pdf_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <random>
#include <system_error>

#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

constexpr std::size_t LINE_LENGTH = 88;
constexpr std::size_t LINES_PER_PAGE = 42;

constexpr std::string_view FONT_OBJECT =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

bool is_line_boundary(char32_t c) {
    switch (c) {
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\r':
        case U'\x1C':
        case U'\x1D':
        case U'\x1E':
        case U'\x85':
        case U'\u2028':
        case U'\u2029':
            return true;
        default:
            return false;
    }
}

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five codes that hold no character.
constexpr std::array<char32_t, 32> WINANSI_HIGH = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char winansi_byte(char32_t c) {
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < WINANSI_HIGH.size(); ++i) {
        if (WINANSI_HIGH[i] != 0 && WINANSI_HIGH[i] == c) return static_cast<char>(0x80 + i);
    }
    // Helvetica has no glyph for control characters, so they are shown like any other unknown one.
    return '?';
}

void append_number(std::string& out, std::size_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void append_offset(std::string& out, std::size_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    const auto digits = static_cast<std::size_t>(result.ptr - buffer.data());
    if (digits < 10) out.append(10 - digits, '0');
    out.append(buffer.data(), result.ptr);
}

std::u32string escape_pdf_string(std::u32string_view line) {
    std::u32string out;
    out.reserve(line.size());
    for (char32_t c : line) {
        if (c == U'\\' || c == U'(' || c == U')') out += U'\\';
        out += c;
    }
    return out;
}

std::string content_stream(const std::vector<std::u32string>& lines, std::size_t first, std::size_t last) {
    std::string text = "BT\n/F1 12 Tf\n50 800 Td\n";
    for (std::size_t i = first; i < last; ++i) {
        text += '(';
        text += encode_winansi(escape_pdf_string(lines[i]));
        text += ") Tj\n0 -17 Td\n";
    }
    text += "ET";

    std::string object = "<< /Length ";
    append_number(object, text.size());
    object += " >>\nstream\n";
    object += text;
    object += "\nendstream";
    return object;
}

std::string system_reason(int error) {
    return std::generic_category().message(error);
}

[[noreturn]] void fail(const std::filesystem::path& path, std::string_view what, int error) {
    std::string message = "le fichier « ";
    message += path.string();
    message += " » ";
    message += what;
    message += " : ";
    message += system_reason(error);
    throw PdfError(message);
}

// A name that is long already could exceed the system's limit once the prefix and suffix are
// added, so only its start goes into the temporary name (cut on a character boundary).
std::string temporary_stem(const std::string& name) {
    constexpr std::size_t MAX_STEM = 128;
    if (name.size() <= MAX_STEM) return name;
    std::size_t cut = MAX_STEM;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

// mkstemp would create the file as 0600; opening with O_EXCL and 0666 lets the umask decide,
// as for any other file the user saves.
int create_temporary(const std::filesystem::path& folder, const std::string& name,
                     std::filesystem::path& temporary) {
    static constexpr std::string_view ALPHABET =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, ALPHABET.size() - 1);
    const std::string stem = "." + temporary_stem(name) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, ' ');
        for (char& c : suffix) c = ALPHABET[pick(device)];
        temporary = folder / (stem + suffix);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// After the rename the new name lives in the folder; syncing the folder keeps it across a crash.
// The file itself is already complete, so a refusal here changes nothing for the user.
void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::vector<std::u32string> pdf_lines(std::string_view text) {
    const std::u32string chars = decode_utf8(text);
    std::vector<std::u32string> lines;
    const auto add_line = [&lines](std::u32string_view line) {
        if (line.empty()) {
            lines.emplace_back();
            return;
        }
        for (std::size_t start = 0; start < line.size(); start += LINE_LENGTH) {
            lines.emplace_back(line.substr(start, LINE_LENGTH));
        }
    };

    std::size_t start = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (!is_line_boundary(chars[i])) continue;
        add_line(std::u32string_view(chars).substr(start, i - start));
        if (chars[i] == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    if (start < chars.size()) add_line(std::u32string_view(chars).substr(start));
    return lines;
}

std::string encode_winansi(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += winansi_byte(c);
    return out;
}

std::string build_basic_pdf(std::string_view text) {
    const std::vector<std::u32string> lines = pdf_lines(text);
    const std::size_t pages = lines.empty() ? 1 : (lines.size() + LINES_PER_PAGE - 1) / LINES_PER_PAGE;

    std::vector<std::string> objects;
    objects.reserve(2 * pages + 3);
    objects.emplace_back(FONT_OBJECT);
    const std::size_t font_number = objects.size();

    for (std::size_t page = 0; page < pages; ++page) {
        const std::size_t first = page * LINES_PER_PAGE;
        const std::size_t last = std::min(lines.size(), first + LINES_PER_PAGE);
        objects.push_back(content_stream(lines, first, last));
    }

    // Each page names its parent, so the tree's number has to be known before the pages exist.
    const std::size_t tree_number = objects.size() + 1 + pages;
    std::string kids;
    for (std::size_t page = 0; page < pages; ++page) {
        std::string object = "<< /Type /Page /Parent ";
        append_number(object, tree_number);
        object += " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 ";
        append_number(object, font_number);
        object += " 0 R >> >> /Contents ";
        append_number(object, font_number + 1 + page);
        object += " 0 R >>";
        objects.push_back(std::move(object));
        if (!kids.empty()) kids += ' ';
        append_number(kids, objects.size());
        kids += " 0 R";
    }

    std::string tree = "<< /Type /Pages /Kids [" + kids + "] /Count ";
    append_number(tree, pages);
    tree += " >>";
    objects.push_back(std::move(tree));

    std::string catalog = "<< /Type /Catalog /Pages ";
    append_number(catalog, tree_number);
    catalog += " 0 R >>";
    objects.push_back(std::move(catalog));
    const std::size_t catalog_number = objects.size();

    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    offsets.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        append_number(file, i + 1);
        file += " 0 obj\n";
        file += objects[i];
        file += "\nendobj\n";
    }

    const std::size_t xref_offset = file.size();
    file += "xref\n0 ";
    append_number(file, objects.size() + 1);
    file += "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        append_offset(file, offset);
        file += " 00000 n \n";
    }

    file += "trailer\n<< /Size ";
    append_number(file, objects.size() + 1);
    file += " /Root ";
    append_number(file, catalog_number);
    file += " 0 R >>\nstartxref\n";
    append_number(file, xref_offset);
    file += "\n%%EOF";
    return file;
}

void write_basic_pdf(const std::filesystem::path& path, std::string_view text) {
    const std::string bytes = build_basic_pdf(text);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") fail(path, "n'a pas pu être créé", EISDIR);

    std::filesystem::path temporary;
    const int fd = create_temporary(folder, name, temporary);
    if (fd < 0) fail(path, "n'a pas pu être créé", errno);

    const auto abandon = [&](std::string_view what, int error) {
        ::unlink(temporary.c_str());
        fail(path, what, error);
    };
    if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        abandon("n'a pas pu être écrit", error);
    }
    if (::close(fd) != 0) abandon("n'a pas pu être écrit", errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) abandon("n'a pas pu être enregistré", errno);
    sync_folder(folder);
}

}  // namespace cuivrelle
