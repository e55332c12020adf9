/*
 * Keeps notebooks in two tables: notebook_recipes holds at most one row of marks for a recipe,
 * notebook_journal one row for each cooked day. Reading puts both together. The methods ending in
 * _within open no transaction, so that a caller can join them to its own, which it must hold for
 * the two tables to change together. The other writes open one, work through the helpers and
 * commit; leaving without the commit rolls back.
 */
#include "notebook/notebook_store.h"

#include <algorithm>
#include <stdexcept>

namespace cuivrelle {

namespace {

std::int64_t key_of(const Recipe& recipe) {
    if (!recipe.id) throw std::invalid_argument("a recipe of the notebook needs its row key");
    return *recipe.id;
}

void check_rating(int rating) {
    if (rating < 0 || rating > MAX_RATING) throw std::invalid_argument("a rating is 0 to 5");
}

// The row of the marks as it is, or the empty one.
struct Marks {
    bool favourite = false;
    int rating = 0;
    std::string notes;
};

// A recipe without a row reads as no favourite, rating 0 and no notes, the same state for which
// write_marks removes the row.
Marks read_marks(RecipeDB& store, std::int64_t recipe_id) {
    SQLite::Statement st =
        store.statement("SELECT favourite, rating, notes FROM notebook_recipes WHERE recipe_id=?");
    st.bind(1, recipe_id);
    Marks marks;
    if (st.executeStep()) {
        marks.favourite = st.getColumn(0).getInt() != 0;
        // A stored value outside the range is brought to its nearest end, 9 to 5, so callers can
        // count on 0 to MAX_RATING.
        marks.rating = std::clamp(st.getColumn(1).getInt(), 0, MAX_RATING);
        marks.notes = st.getColumn(2).getString();
    }
    return marks;
}

// Writes the row, or takes it out when it holds nothing; a journal may remain without it.
void write_marks(RecipeDB& store, std::int64_t recipe_id, const std::string& title, const Marks& marks) {
    if (!marks.favourite && marks.rating == 0 && marks.notes.empty()) {
        SQLite::Statement st = store.statement("DELETE FROM notebook_recipes WHERE recipe_id=?");
        st.bind(1, recipe_id);
        st.exec();
        return;
    }
    // The numbered parameters serve both the insert and the update, so each is bound once.
    SQLite::Statement st = store.statement(
        "INSERT INTO notebook_recipes(recipe_id,title,favourite,rating,notes) VALUES(?1,?2,?3,?4,?5) "
        "ON CONFLICT(recipe_id) DO UPDATE SET title=?2, favourite=?3, rating=?4, notes=?5");
    st.bind(1, recipe_id);
    st.bind(2, title);
    st.bind(3, marks.favourite ? 1 : 0);
    st.bind(4, marks.rating);
    st.bind(5, marks.notes);
    st.exec();
}

// A recipe deleted meanwhile (by a delete whose notebook was let go, or another program) gets no
// notebook again from notes still waiting to be written.
bool recipe_exists(RecipeDB& store, std::int64_t recipe_id) {
    SQLite::Statement st = store.statement("SELECT 1 FROM recipes WHERE id=?");
    st.bind(1, recipe_id);
    return st.executeStep();
}

// Reads the row, lets `change` set one field and writes the whole row back. The transaction covers
// both steps, so another program cannot write between them and have its other marks overwritten.
template <typename Change>
void change_marks(RecipeDB& store, const Recipe& recipe, Change change) {
    const std::int64_t key = key_of(recipe);
    SQLite::Transaction transaction = store.write_transaction();
    // Leaving here writes nothing and raises no error; the transaction rolls back when it is
    // destroyed.
    if (!recipe_exists(store, key)) return;
    Marks marks = read_marks(store, key);
    change(marks);
    write_marks(store, key, recipe.title, marks);
    transaction.commit();
}

std::int64_t insert_day(RecipeDB& store, std::int64_t recipe_id, const std::string& title, Day day,
                        const std::string& note) {
    SQLite::Statement st =
        store.statement("INSERT INTO notebook_journal(recipe_id,title,day,note) VALUES(?,?,?,?)");
    st.bind(1, recipe_id);
    st.bind(2, title);
    // Stored as year-month-day text, which sorts like the dates themselves; read_journal relies on
    // this in its ORDER BY.
    st.bind(3, iso_day(day));
    st.bind(4, note);
    st.exec();
    return store.last_insert_id();
}

std::vector<CookedDay> read_journal(RecipeDB& store, std::int64_t recipe_id) {
    // Newest day first; of two entries for the same day, the one with the larger key comes first.
    SQLite::Statement st = store.statement(
        "SELECT id, day, note FROM notebook_journal WHERE recipe_id=? ORDER BY day DESC, id DESC");
    st.bind(1, recipe_id);
    std::vector<CookedDay> journal;
    while (st.executeStep()) {
        // A day another program wrote badly is passed over rather than shown wrong.
        const std::optional<Day> day = parse_iso_day(st.getColumn(1).getString());
        if (!day) continue;
        journal.push_back({st.getColumn(0).getInt64(), *day, st.getColumn(2).getString()});
    }
    return journal;
}

}  // namespace

std::optional<Day> Notebook::last_cooked() const {
    if (journal.empty()) return std::nullopt;
    Day last = journal.front().day;
    // Takes the maximum rather than the first entry, so it holds for a journal in any order.
    for (const CookedDay& d : journal) last = std::max(last, d.day);
    return last;
}

Notebook NotebookStore::read(std::int64_t recipe_id) {
    const Marks marks = read_marks(store_, recipe_id);
    Notebook notebook;
    notebook.favourite = marks.favourite;
    notebook.rating = marks.rating;
    notebook.notes = marks.notes;
    notebook.journal = read_journal(store_, recipe_id);
    return notebook;
}

void NotebookStore::set_favourite(const Recipe& recipe, bool favourite) {
    change_marks(store_, recipe, [&](Marks& m) { m.favourite = favourite; });
}

void NotebookStore::set_rating(const Recipe& recipe, int rating) {
    check_rating(rating);
    change_marks(store_, recipe, [&](Marks& m) { m.rating = rating; });
}

void NotebookStore::set_notes(const Recipe& recipe, const std::string& notes) {
    change_marks(store_, recipe, [&](Marks& m) { m.notes = notes; });
}

// Returns the key of the new entry, or 0 when the recipe is gone and nothing was written.
std::int64_t NotebookStore::add_cooked(const Recipe& recipe, Day day, const std::string& note) {
    const std::int64_t key = key_of(recipe);
    SQLite::Transaction transaction = store_.write_transaction();
    if (!recipe_exists(store_, key)) return 0;
    const std::int64_t entry = insert_day(store_, key, recipe.title, day, note);
    transaction.commit();
    return entry;
}

bool NotebookStore::change_cooked(std::int64_t entry, Day day, const std::string& note) {
    SQLite::Transaction transaction = store_.write_transaction();
    SQLite::Statement st = store_.statement("UPDATE notebook_journal SET day=?, note=? WHERE id=?");
    st.bind(1, iso_day(day));
    st.bind(2, note);
    st.bind(3, entry);
    // SQLite counts a matched row even when its values stay the same, so false means that no entry
    // has this key.
    const bool changed = st.exec() > 0;
    transaction.commit();
    return changed;
}

bool NotebookStore::remove_cooked(std::int64_t entry) {
    SQLite::Transaction transaction = store_.write_transaction();
    SQLite::Statement st = store_.statement("DELETE FROM notebook_journal WHERE id=?");
    st.bind(1, entry);
    const bool removed = st.exec() > 0;
    transaction.commit();
    return removed;
}

void NotebookStore::replace(const Recipe& recipe, const Notebook& notebook) {
    replace_all({{recipe, notebook}});
}

void NotebookStore::replace_all(const std::vector<std::pair<Recipe, Notebook>>& notebooks) {
    // All are checked before the first write, so a missing key or a bad rating stops the call with
    // the store untouched.
    for (const auto& [recipe, notebook] : notebooks) {
        key_of(recipe);
        check_rating(notebook.rating);
    }
    SQLite::Transaction transaction = store_.write_transaction();
    for (const auto& [recipe, notebook] : notebooks) replace_within(recipe, notebook);
    transaction.commit();
}

// Replaces marks and journal alike: an empty notebook leaves neither behind. With a journal of the
// 21st and the 20th, the 20th is inserted first and gets the smaller key, so entries of one day
// also come back in the order given.
void NotebookStore::replace_within(const Recipe& recipe, const Notebook& notebook) {
    const std::int64_t key = key_of(recipe);
    check_rating(notebook.rating);
    write_marks(store_, key, recipe.title, {notebook.favourite, notebook.rating, notebook.notes});
    SQLite::Statement clear = store_.statement("DELETE FROM notebook_journal WHERE recipe_id=?");
    clear.bind(1, key);
    clear.exec();
    // Oldest first, so that the keys keep the order in which the days were written.
    for (auto d = notebook.journal.rbegin(); d != notebook.journal.rend(); ++d) {
        insert_day(store_, key, recipe.title, d->day, d->note);
    }
}

void NotebookStore::copy(std::int64_t from, const Recipe& to) {
    key_of(to);
    SQLite::Transaction transaction = store_.write_transaction();
    copy_within(from, to);
    transaction.commit();
}

// Does nothing when both are the same recipe, when the source is empty or when the target already
// has something; a notebook is not merged or overwritten.
void NotebookStore::copy_within(std::int64_t from, const Recipe& to) {
    const std::int64_t key = key_of(to);
    if (key == from) return;
    const Notebook original = read(from);
    if (original.empty() || !read(key).empty()) return;
    write_marks(store_, key, to.title, {original.favourite, original.rating, original.notes});
    for (auto d = original.journal.rbegin(); d != original.journal.rend(); ++d) {
        insert_day(store_, key, to.title, d->day, d->note);
    }
}

void NotebookStore::forget(std::int64_t recipe_id) {
    SQLite::Transaction transaction = store_.write_transaction();
    forget_within(recipe_id);
    transaction.commit();
}

// Clears both tables, since a journal can exist without a row of marks. Deleting nothing is no
// error.
void NotebookStore::forget_within(std::int64_t recipe_id) {
    for (const char* sql : {"DELETE FROM notebook_recipes WHERE recipe_id=?",
                            "DELETE FROM notebook_journal WHERE recipe_id=?"}) {
        SQLite::Statement st = store_.statement(sql);
        st.bind(1, recipe_id);
        st.exec();
    }
}

// Gathers the marks of the whole store in two queries instead of reading recipe by recipe.
std::unordered_map<std::int64_t, NotebookMark> NotebookStore::marks() {
    std::unordered_map<std::int64_t, NotebookMark> out;
    SQLite::Statement rows = store_.statement("SELECT recipe_id, favourite, rating FROM notebook_recipes");
    while (rows.executeStep()) {
        NotebookMark& mark = out[rows.getColumn(0).getInt64()];
        mark.favourite = rows.getColumn(1).getInt() != 0;
        mark.rating = std::clamp(rows.getColumn(2).getInt(), 0, MAX_RATING);
    }
    SQLite::Statement days = store_.statement("SELECT recipe_id, day FROM notebook_journal");
    while (days.executeStep()) {
        const std::optional<Day> day = parse_iso_day(days.getColumn(1).getString());
        if (!day) continue;
        // Makes a mark for a recipe that has a journal but no row of marks, with its other fields
        // at their defaults. The rows come in no set order, so the latest day is kept by
        // comparison.
        NotebookMark& mark = out[days.getColumn(0).getInt64()];
        if (!mark.last_cooked || *mark.last_cooked < *day) mark.last_cooked = day;
    }
    return out;
}

std::int64_t insert_copy_with_notebook(RecipeDB& store, const Recipe& copy, std::int64_t from) {
    NotebookStore notebooks(store);
    // The notebook is copied to the recipe the callback hands over, since copy_within needs a row
    // key and throws without one.
    return insert_own_recipe(store, copy,
                             [&](const Recipe& written) { notebooks.copy_within(from, written); });
}

void delete_with_notebook(RecipeDB& store, std::int64_t recipe_id) {
    NotebookStore notebooks(store);
    delete_own_recipe(store, recipe_id, [&](const Recipe& deleted) { notebooks.forget_within(*deleted.id); });
}

std::size_t menu_places_count(RecipeDB& store, std::int64_t recipe_id) {
    SQLite::Statement st = store.statement("SELECT count(*) FROM menu_entries WHERE recipe_id=?");
    st.bind(1, recipe_id);
    // count(*) gives one row even when nothing matches, so the result of the step needs no test.
    st.executeStep();
    return static_cast<std::size_t>(st.getColumn(0).getInt64());
}

}  // namespace cuivrelle
