#include "recipes/table_image.h"

#include <algorithm>

namespace cuivrelle {

namespace {

std::uint32_t read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// A variable-length integer of the file's format at p[i], ending before p[end]; false when it would
// run past it.
bool read_varint(const unsigned char* p, std::size_t& i, std::size_t end, std::uint64_t& value) {
    value = 0;
    for (int n = 0; n < 8; ++n) {
        if (i >= end) return false;
        const unsigned char b = p[i++];
        value = value << 7 | (b & 0x7F);
        if ((b & 0x80) == 0) return true;
    }
    if (i >= end) return false;
    value = value << 8 | p[i++];
    return true;
}

// The bytes that a value of the record's serial type takes, or false for the two reserved types.
bool value_size(std::uint64_t type, std::uint64_t& size) {
    static constexpr std::uint64_t FIXED[12] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    if (type == 10 || type == 11) return false;
    size = type < 12 ? FIXED[type] : (type - 12) / 2;
    return true;
}

// A b-tree deeper than this is not one that a table of this program's size makes: the walk stops.
constexpr std::size_t DEEPEST = 40;

}  // namespace

TableImage::TableImage(const unsigned char* image, std::size_t size, std::uint32_t root,
                       std::vector<int> columns)
    : image_(image), columns_(std::move(columns)) {
    if (size < 100) throw TableImageError("the file is shorter than its header");
    page_size_ = read16(image + 16);
    if (page_size_ == 1) page_size_ = 65536;
    if (page_size_ < 512 || page_size_ > 65536 || (page_size_ & (page_size_ - 1)) != 0)
        throw TableImageError("the file's page size is not one of SQLite's");
    usable_ = page_size_ - image[20];
    if (usable_ < 480) throw TableImageError("the pages keep too many bytes for themselves");
    if (read32(image + 56) != 1) throw TableImageError("the file's texts are not in UTF-8");
    pages_ = static_cast<std::uint32_t>(std::min<std::size_t>(size / page_size_, UINT32_MAX));

    for (int column : columns_) {
        if (column < 0) throw TableImageError("a column without a place in the record");
        last_column_ = std::max(last_column_, column);
    }
    place_of_column_.assign(static_cast<std::size_t>(last_column_ + 1), -1);
    for (std::size_t k = 0; k < columns_.size(); ++k) {
        int& place = place_of_column_[static_cast<std::size_t>(columns_[k])];
        if (place != -1) throw TableImageError("a column is asked for twice");
        place = static_cast<int>(k);
    }

    // Every leaf of a b-tree lies at the same depth: that of the left-most one. The leaves are found
    // from their parents alone, so that the walk reads the interior pages and no leaf.
    std::size_t depth = 0;
    for (std::uint32_t page = root;; ++depth) {
        if (depth >= DEEPEST) throw TableImageError("the table's b-tree is deeper than any table's");
        const Page p = page_at(page);
        const unsigned char type = p.bytes[p.header];
        if (type == LEAF) break;
        if (type != INTERIOR)
            throw TableImageError("a page of the table is neither an interior nor a leaf one");
        page = child_of(p, 0);
    }
    if (depth == 0) {
        leaves_.push_back(root);
        return;
    }
    // Left to right: each interior page's children in order, its right-most one last.
    struct Level {
        std::uint32_t page;
        std::size_t next;   // the child to go down to next; the cells' count stands for the right-most
        std::size_t cells;  // the page's cells
    };
    std::vector<Level> path;
    std::size_t visited = 0;
    const auto enter = [&](std::uint32_t page) {
        if (++visited > pages_) throw TableImageError("the table's pages make a loop");
        const Page p = page_at(page);
        if (p.bytes[p.header] != INTERIOR) throw TableImageError("the table's leaves are not all as deep");
        path.push_back({page, 0, cell_count(p)});
    };
    enter(root);
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next > level.cells) {
            path.pop_back();
            continue;
        }
        const std::uint32_t child = child_of(page_at(level.page), level.next++);
        if (path.size() == depth) {
            leaves_.push_back(child);
        } else {
            enter(child);
        }
    }
}

std::size_t TableImage::cell_count(const Page& p) const {
    const std::size_t cells = read16(p.bytes + p.header + 3);
    if (p.header + 12 + 2 * cells > usable_)
        throw TableImageError("a page holds more cells than it has room for");
    return cells;
}

std::uint32_t TableImage::child_of(const Page& p, std::size_t k) const {
    const std::size_t cells = cell_count(p);
    if (k >= cells) return read32(p.bytes + p.header + 8);
    const std::size_t at = read16(p.bytes + p.header + 12 + 2 * k);
    if (at + 4 > usable_) throw TableImageError("a cell lies outside its page");
    return read32(p.bytes + at);
}

TableImage::Page TableImage::page_at(std::uint32_t page) const {
    if (page == 0 || page > pages_) throw TableImageError("a page number lies outside the file");
    const Page p{image_ + static_cast<std::size_t>(page - 1) * page_size_, page == 1 ? std::size_t{100} : 0};
    if (p.header + 12 > usable_) throw TableImageError("a page is shorter than its header");
    return p;
}

bool TableImage::read_cell(const unsigned char* page, std::size_t at, std::int64_t& key,
                           ImageValue* values) const {
    std::size_t i = at;
    std::uint64_t payload = 0, rowid = 0;
    if (!read_varint(page, i, usable_, payload) || !read_varint(page, i, usable_, rowid))
        throw TableImageError("a cell lies outside its page");
    key = static_cast<std::int64_t>(rowid);
    // The part of the record on this page: all of it, or the start of one continued on overflow pages.
    const std::uint64_t most_local = usable_ - 35;
    std::uint64_t local = payload;
    if (payload > most_local) {
        const std::uint64_t least_local = (usable_ - 12) * 32 / 255 - 23;
        const std::uint64_t rest = least_local + (payload - least_local) % (usable_ - 4);
        local = rest <= most_local ? rest : least_local;
    }
    if (local > usable_ - i) throw TableImageError("a cell lies outside its page");
    const unsigned char* record = page + i;
    std::size_t h = 0;
    std::uint64_t header_size = 0;
    if (!read_varint(record, h, local, header_size) || header_size > local || header_size < h) return false;
    std::uint64_t body = header_size;
    for (int column = 0; column <= last_column_; ++column) {
        std::uint64_t type = 0, size = 0;
        // A record with fewer columns (one written before a column was added) gives that column its
        // default, which SQLite knows.
        if (h >= header_size) return false;
        if (!read_varint(record, h, header_size, type) || !value_size(type, size)) return false;
        const int place = place_of_column_[static_cast<std::size_t>(column)];
        if (place >= 0) {
            ImageValue& value = values[place];
            if (type == 0) {
                value = {true, {}};
            } else if (type >= 12 && body <= local && size <= local - body) {
                value = {false,
                         {reinterpret_cast<const char*>(record + body), static_cast<std::size_t>(size)}};
            } else {
                return false;  // a number, which SQLite writes as a text, or a value on overflow pages
            }
        }
        body += size;
    }
    return true;
}

}  // namespace cuivrelle
