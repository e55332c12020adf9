// The ranked search: every row is read, filtered, folded, scored and sorted in memory on each call.
#include <algorithm>
#include <optional>
#include <tuple>

#include "recipes/recipe_db.h"
#include "recipes/search_fold.h"

namespace cuivrelle {

namespace {

std::vector<std::string> split_words(const std::string& folded) {
    // The fold leaves single spaces between words and none at the ends.
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        if (end > start) words.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

auto whole_row(const Recipe& r) {
    return std::tie(r.id, r.title, r.country, r.region, r.category, r.type, r.difficulty, r.time, r.servings,
                    r.yield_type, r.base_amount, r.target_unit, r.piece_count, r.keywords, r.ingredients,
                    r.steps, r.tips, r.shopping);
}

// The row's score against the folded query, or nothing when a query word is missing from it.
std::optional<long> score_folded(const std::string& folded_query, const std::vector<std::string>& words,
                                 const Recipe& r, std::string& body) {
    // Without query words every row stays with score 0: nothing to fold.
    if (words.empty()) return 0;
    const std::string title = norm(r.title);
    const std::string keywords = norm(r.keywords);
    body.clear();
    for (const std::string* part : {&r.country, &r.region, &r.category, &r.type, &r.ingredients}) {
        if (part != &r.country) body += ' ';
        body += *part;
    }
    const std::string folded_body = norm(body);

    const bool all_words = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
        return has(title, w) || has(keywords, w) || has(folded_body, w);
    });
    if (!all_words) return std::nullopt;

    long score = 0;
    if (!folded_query.empty()) {
        if (title == folded_query) score += 10000;
        if (title.starts_with(folded_query)) score += 5000;
        if (has(title, folded_query)) score += 2500;
        if (has(keywords, folded_query)) score += 900;
        for (const std::string& w : words) {
            if (has(title, w)) score += 300;
            if (has(keywords, w)) score += 120;
            if (has(folded_body, w)) score += 10;
        }
    }
    return score;
}

struct Scored {
    long score;
    Recipe row;
};

}  // namespace

std::optional<long> search_score(std::string_view query, const Recipe& recipe) {
    const std::string folded_query = norm(query);
    std::string body;
    return score_folded(folded_query, split_words(folded_query), recipe, body);
}

std::vector<Recipe> RecipeDB::search(std::string_view query, std::string_view country,
                                     std::string_view category) {
    const std::string folded_query = norm(query);
    const std::vector<std::string> words = split_words(folded_query);
    const bool by_country = !country.empty() && country != "Tous";
    const std::string folded_country = by_country ? norm(country) : std::string();
    const bool by_category = !category.empty() && category != "Toutes";

    std::vector<Scored> kept;
    SQLite::Statement select(conn, SELECT_ALL_ROWS);
    std::string body;
    while (select.executeStep()) {
        Recipe r = row_to_dict(select);
        if (by_country && !has(norm(r.country), folded_country)) continue;
        if (by_category && r.category != category) continue;

        const std::optional<long> score = score_folded(folded_query, words, r, body);
        if (!score) continue;
        kept.push_back({*score, std::move(r)});
    }

    // Byte order of UTF-8 is code-point order, so std::string comparison is what the ranking needs.
    std::sort(kept.begin(), kept.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.row.country != b.row.country) return a.row.country < b.row.country;
        if (a.row.category != b.row.category) return a.row.category < b.row.category;
        if (a.row.title != b.row.title) return a.row.title < b.row.title;
        return whole_row(a.row) < whole_row(b.row);
    });

    std::vector<Recipe> rows;
    rows.reserve(kept.size());
    for (Scored& s : kept) rows.push_back(std::move(s.row));
    return rows;
}

}  // namespace cuivrelle
