#pragma once
// The rows of one table read straight from the pages of its file in memory, as the search reads them:
// the file's b-tree of the table is walked from its root, and each row's values are found in its
// record where they lie, without a copy. Only what lies plainly on a leaf page is read here; a value
// that SQLite would convert or fetch from elsewhere (a number, a text continued on overflow pages,
// a column that the record does not hold, which takes its default) is left to SQLite, row by row.
//
// The file must not change while it is read: the caller holds a read of it open, so that no writer
// can write to it. Whatever the bytes, nothing is read outside the image: pages that do not make a
// table's b-tree throw TableImageError.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace cuivrelle {

struct TableImageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A column of a row as the record holds it.
struct ImageValue {
    bool null = false;
    std::string_view bytes;  // a text or a blob, in place; empty for NULL
};

class TableImage {
public:
    // The table whose b-tree starts at page `root` of the file `image` (`size` bytes), whose rows
    // give the values of the record columns `columns`. Throws TableImageError when the file is not
    // one that this reader knows (its page size, its text encoding other than UTF-8) or when the
    // pages from the root down do not make a table's b-tree.
    TableImage(const unsigned char* image, std::size_t size, std::uint32_t root, std::vector<int> columns);

    // The leaf pages of the table, in key order.
    const std::vector<std::uint32_t>& leaves() const { return leaves_; }

    // Calls `row(key, values)` for each row of the leaf page, with the values of the columns in the
    // order they were given (written into `values`, the caller's), or `left(key)` for a row that
    // SQLite must read. Throws TableImageError when the page is not a leaf page of a table.
    template <typename Row, typename Left>
    void read_leaf(std::uint32_t page, std::vector<ImageValue>& values, Row&& row, Left&& left) const {
        values.resize(columns_.size());
        const Page p = page_at(page);
        if (p.bytes[p.header] != LEAF) throw TableImageError("a leaf page of the table is not one");
        const std::size_t cells = read16(p.bytes + p.header + 3);
        const std::size_t pointers = p.header + 8;
        if (pointers + 2 * cells > usable_)
            throw TableImageError("a page holds more cells than it has room for");
        for (std::size_t k = 0; k < cells; ++k) {
            const std::size_t at = read16(p.bytes + pointers + 2 * k);
            std::int64_t key = 0;
            if (read_cell(p.bytes, at, key, values.data())) {
                row(key, static_cast<const std::vector<ImageValue>&>(values));
            } else {
                left(key);
            }
        }
    }

private:
    static constexpr unsigned char INTERIOR = 0x05;
    static constexpr unsigned char LEAF = 0x0D;

    struct Page {
        const unsigned char* bytes;
        std::size_t header;  // where the page's header begins: after the file's header on page 1
    };

    static std::size_t read16(const unsigned char* p) { return static_cast<std::size_t>(p[0] << 8 | p[1]); }
    Page page_at(std::uint32_t page) const;
    // The cells of an interior page, and the page of its child k (the right-most one for k = cells).
    std::size_t cell_count(const Page& p) const;
    std::uint32_t child_of(const Page& p, std::size_t k) const;
    // The values of the cell at `at` of a leaf page into `values` and its key into `key`; false when
    // the row is left to SQLite. Throws when the cell does not fit in its page.
    bool read_cell(const unsigned char* page, std::size_t at, std::int64_t& key, ImageValue* values) const;

    const unsigned char* image_;
    std::size_t page_size_ = 0;
    std::size_t usable_ = 0;  // the bytes of a page that its content may use
    std::uint32_t pages_ = 0;
    std::vector<int> columns_;
    int last_column_ = -1;
    std::vector<std::uint32_t> leaves_;
    std::vector<int> place_of_column_;  // each record column's place among the columns read, or -1
};

}  // namespace cuivrelle
