// The store: first and later starts, migration, synchronisation by title, failures, concurrency.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "recipes/collection.h"
#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

using testing::TempAppData;

// Runs the recipe store against real SQLite files in a temporary data folder. The usual path is to
// let one RecipeDB create the file and close, change that file over a separate connection, then
// open a second RecipeDB and compare its rows with the built-in RECIPES. Comparisons lean on keys
// given in collection order from 1, so RECIPES[i] has key i + 1 until rows are added or lost.
// Failed opens are checked through StoreError, which carries the path, a French message and the
// raw cause. The closing part compares a start with a plain statement-by-statement reference run
// on a copy of the same file.
std::vector<std::pair<std::int64_t, std::string>> ids_and_titles(const std::filesystem::path& file) {
    SQLite::Database db(file.string());
    SQLite::Statement st(db, "SELECT id, title FROM recipes ORDER BY id");
    std::vector<std::pair<std::int64_t, std::string>> out;
    while (st.executeStep()) out.emplace_back(st.getColumn(0).getInt64(), st.getColumn(1).getString());
    return out;
}

std::vector<std::string> column_names(const std::filesystem::path& file) {
    SQLite::Database db(file.string());
    SQLite::Statement st(db, "PRAGMA table_info(recipes)");
    std::vector<std::string> names;
    while (st.executeStep()) names.push_back(st.getColumn(1).getString());
    return names;
}

// Sorting by key is what lets callers index the result by place in RECIPES. SELECT_ALL_ROWS has to
// end where an ORDER BY or, in a later test, a WHERE can follow.
std::vector<Recipe> all_rows(RecipeDB& db) {
    SQLite::Statement st = db.statement(std::string(SELECT_ALL_ROWS) + " ORDER BY id");
    std::vector<Recipe> out;
    while (st.executeStep()) out.push_back(RecipeDB::row_to_dict(st));
    return out;
}

// Takes the recipe by value, so the shared entry in RECIPES is not changed when a test gives it an
// expected key.
Recipe with_id(Recipe r, std::int64_t id) {
    r.id = id;
    return r;
}

// Runs several statements separated by semicolons in one call. The connection closes on return, so
// no lock from it is left when the next RecipeDB opens. OPEN_CREATE lets a test lay down an old
// table before any store exists.
void exec(const std::filesystem::path& file, const std::string& sql) {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql);
}

// The column order of a table the store creates itself. A migrated table has the same 18 names,
// but with the added ones at the end.
const std::vector<std::string> CURRENT_COLUMNS{
    "id",          "title",    "country",     "region",     "category",    "type",
    "difficulty",  "time",     "servings",    "yield_type", "base_amount", "target_unit",
    "piece_count", "keywords", "ingredients", "steps",      "tips",        "shopping"};

// The table as an older version made it, without the four yield columns.
constexpr const char* OLDER_TABLE =
    "CREATE TABLE recipes(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, country TEXT, region TEXT,"
    " category TEXT, type TEXT, difficulty TEXT, time TEXT, servings TEXT, keywords TEXT,"
    " ingredients TEXT, steps TEXT, tips TEXT, shopping TEXT)";

TEST(RecipeStore, FirstStartCreatesFolderFileAndSeedsInCollectionOrder) {
    TempAppData appdata;
    // The folder must be absent beforehand, otherwise the test would not show that the store
    // creates it.
    ASSERT_FALSE(std::filesystem::exists(appdata.data_dir()));
    RecipeDB db;
    EXPECT_EQ(db.path(), appdata.db_file());
    EXPECT_TRUE(std::filesystem::is_regular_file(appdata.db_file()));
    EXPECT_EQ(column_names(appdata.db_file()), CURRENT_COLUMNS);
    const auto rows = all_rows(db);
    ASSERT_EQ(rows.size(), 116u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Keys start at 1 on a new table: RECIPES[0] has key 1 and the last of the 116 recipes has
        // key 116.
        EXPECT_EQ(rows[i], with_id(RECIPES[i], static_cast<std::int64_t>(i + 1)));
    }
}

TEST(RecipeStore, SecondStartKeepsRowsAndKeys) {
    TempAppData appdata;
    { RecipeDB first; }
    // Taken after the first store has closed. Equal lists afterwards mean that matching rows were
    // kept in place; deleting and inserting them again would have given new keys.
    const auto before = ids_and_titles(appdata.db_file());
    RecipeDB second;
    EXPECT_EQ(ids_and_titles(appdata.db_file()), before);
    EXPECT_EQ(all_rows(second).size(), 116u);
}

TEST(RecipeStore, OlderTableGetsTheFourLaterColumnsAfterShopping) {
    TempAppData appdata;
    std::filesystem::create_directories(appdata.data_dir());
    // Two old rows: one title the collection does not know, and one that it does, with a wrong
    // country to be overwritten.
    exec(appdata.db_file(),
         std::string(OLDER_TABLE) +
             ";"
             "INSERT INTO recipes(title, country, category) VALUES('Soupe de grand-mère', 'France', "
             "'Cuisine');"
             "INSERT INTO recipes(title, country) VALUES('Croissants au beurre', 'ailleurs');");
    RecipeDB db;
    EXPECT_EQ(
        column_names(appdata.db_file()),
        (std::vector<std::string>{"id", "title", "country", "region", "category", "type", "difficulty",
                                  "time", "servings", "keywords", "ingredients", "steps", "tips", "shopping",
                                  "yield_type", "base_amount", "target_unit", "piece_count"}));
    const auto rows = all_rows(db);
    ASSERT_EQ(rows.size(), 2u + 115u);  // the built-in croissants row is updated, not inserted
    EXPECT_EQ(rows[0].title, "Soupe de grand-mère");
    // This row never had yield values and its title is not built in, so it reads as the defaults:
    // 4 personnes and no pieces.
    EXPECT_EQ(rows[0].yield_type, "personnes");
    EXPECT_EQ(rows[0].base_amount, 4.0);
    EXPECT_EQ(rows[0].target_unit, "personnes");
    EXPECT_EQ(rows[0].piece_count, 0);
    // The croissants were inserted second and so have key 2, which is also their place in RECIPES
    // plus one. The wrong country is gone.
    EXPECT_EQ(rows[1], with_id(RECIPES[1], 2));
}

TEST(RecipeStore, TableLackingSomeLaterColumnsGetsOnlyThose) {
    TempAppData appdata;
    std::filesystem::create_directories(appdata.data_dir());
    // This table already has base_amount and piece_count, and lacks yield_type and target_unit: 16
    // columns that must become 18.
    exec(appdata.db_file(),
         "CREATE TABLE recipes(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, country TEXT, region TEXT,"
         " category TEXT, type TEXT, difficulty TEXT, time TEXT, servings TEXT, base_amount REAL,"
         " keywords TEXT, ingredients TEXT, steps TEXT, tips TEXT, shopping TEXT, piece_count INTEGER)");
    RecipeDB db;
    const auto names = column_names(appdata.db_file());
    // piece_count was the last column before the start, so the two names after it are exactly
    // those appended, in that order.
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"piece_count", "yield_type", "target_unit"}));
    EXPECT_EQ(names.size(), 18u);
    // The columns now stand in another order than in a new table, yet the rows must read back the
    // same, so values may not be taken by their position in the table.
    EXPECT_EQ(all_rows(db), [] {
        std::vector<Recipe> expected;
        for (std::size_t i = 0; i < RECIPES.size(); ++i) expected.push_back(with_id(RECIPES[i], i + 1));
        return expected;
    }());
}

TEST(RecipeStore, LaterColumnsAreFoundWhateverTheirCase) {
    TempAppData appdata;
    std::filesystem::create_directories(appdata.data_dir());
    // SQLite ignores case in column names. Adding yield_type beside Yield_Type would fail as a
    // duplicate column, so the search for existing columns has to ignore case as well.
    exec(appdata.db_file(),
         "CREATE TABLE recipes(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, country TEXT, region TEXT,"
         " category TEXT, type TEXT, difficulty TEXT, time TEXT, servings TEXT, Yield_Type TEXT,"
         " BASE_AMOUNT REAL, keywords TEXT, ingredients TEXT, steps TEXT, tips TEXT, shopping TEXT)");
    // The first pass adds the two absent columns; the second finds all 18 and must add none.
    for (int start = 0; start < 2; ++start) {
        RecipeDB db;
        const auto names = column_names(appdata.db_file());
        EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
                  (std::vector<std::string>{"target_unit", "piece_count"}));
        EXPECT_EQ(names.size(), 18u);
        EXPECT_EQ(all_rows(db).size(), RECIPES.size());
        EXPECT_EQ(all_rows(db).front(), with_id(RECIPES.front(), 1));
    }
}

TEST(RecipeStore, SynchronisationByExactTitle) {
    TempAppData appdata;
    { RecipeDB first; }
    // An edited built-in row, a renamed one, a foreign row, a twin of a built-in title, and a title
    // differing only in case.
    exec(appdata.db_file(),
         "UPDATE recipes SET region='modifiée', steps='rien' WHERE title='Cassoulet';"
         "UPDATE recipes SET title='Mon aligot' WHERE title='Aligot';"
         "INSERT INTO recipes(title, country, category) VALUES('Tarte de tante Lucie', 'France', "
         "'Pâtisserie');"
         "INSERT INTO recipes(title, region) VALUES('Houmous', 'copie');"
         "INSERT INTO recipes(title) VALUES('poulet basquaise');");
    // Holds 119 rows: the 116 seeded ones, two of them edited or renamed, and the three inserted.
    const auto before = ids_and_titles(appdata.db_file());
    RecipeDB db;
    const auto rows = all_rows(db);
    // Groups rows by title because a title may occur more than once. Looking up an absent title
    // yields an empty list, which the size checks then report.
    std::map<std::string, std::vector<Recipe>> by_title;
    for (const Recipe& r : rows) by_title[r.title].push_back(r);

    // Only for titles that are in RECIPES, since the result of the search is dereferenced
    // directly.
    const auto builtin = [](const std::string& title) {
        return *std::find_if(RECIPES.begin(), RECIPES.end(),
                             [&](const Recipe& r) { return r.title == title; });
    };
    // The edited row is overwritten, its key kept.
    ASSERT_EQ(by_title["Cassoulet"].size(), 1u);
    // Key 21 belongs to RECIPES[20]. Keeping it shows an update in place and not a delete followed
    // by an insert.
    EXPECT_EQ(by_title["Cassoulet"][0], with_id(builtin("Cassoulet"), 21));
    // The renamed row stays as edited; the built-in returns with a key above every key used.
    ASSERT_EQ(by_title["Mon aligot"].size(), 1u);
    EXPECT_EQ(by_title["Mon aligot"][0].id, 24);
    ASSERT_EQ(by_title["Aligot"].size(), 1u);
    EXPECT_EQ(by_title["Aligot"][0].id, 116 + 3 + 1);  // after the three rows inserted above
    // The foreign row is left alone.
    ASSERT_EQ(by_title["Tarte de tante Lucie"].size(), 1u);
    EXPECT_EQ(by_title["Tarte de tante Lucie"][0].region, "");
    // Both rows sharing a built-in title get the built-in values.
    ASSERT_EQ(by_title["Houmous"].size(), 2u);
    // Each twin is compared under its own key, so everything but the key has to match the built-in
    // recipe.
    for (const Recipe& r : by_title["Houmous"]) EXPECT_EQ(r, with_id(builtin("Houmous"), *r.id));
    // Titles compare exactly.
    EXPECT_EQ(by_title["poulet basquaise"].size(), 1u);
    // The lower-case title gets no built-in values: its region was never set and still reads as
    // empty.
    EXPECT_EQ(by_title["poulet basquaise"][0].region, "");
    // One row more than before, 120 in all: the returned Aligot is the only insert.
    EXPECT_EQ(rows.size(), before.size() + 1);
}

// One edit made in the file to one built-in row, by another program or by hand.
struct BuiltinEdit {
    // Shown when a check fails, to tell which of the edits was not restored.
    const char* what;
    std::int64_t id;  // the row's key, which is its place in the collection plus one
    // Pasted into an UPDATE as it stands, so it must be valid SQL and must really change the value
    // of that row.
    const char* set;  // the SET clause of the edit
};

// Every field of a built-in row that a start has to bring back, among them values that only gained
// or lost a tail: the start compares whole values, not their beginnings.
const BuiltinEdit BUILTIN_EDITS[] = {
    {"shopping replaced", 2, "shopping='Farine, beurre'"},
    {"shopping with a tail", 3, "shopping=shopping || ', sel'"},
    {"shopping emptied", 4, "shopping=''"},
    {"yield type personnes to pieces", 1, "yield_type='pieces'"},
    {"yield type pieces to personnes", 5, "yield_type='personnes'"},
    {"yield type with a tail", 6, "yield_type=yield_type || 's'"},
    {"ingredients with a tail", 7, "ingredients=ingredients || char(10) || '1 pincée de sel'"},
    {"ingredients less their last character", 8,
     "ingredients=substr(ingredients, 1, length(ingredients) - 1)"},
    {"steps with a tail", 9, "steps=steps || ' Servir chaud.'"},
    {"steps with one more character", 10, "steps=steps || '.'"},
    {"tips with a tail", 11, "tips=tips || ' Bon appétit !'"},
    {"keywords with a tail", 12, "keywords=keywords || ' maison'"},
    {"country with a tail", 13, "country=country || 's'"},
    {"region with a tail", 14, "region=region || ' du Nord'"},
    {"category with a tail", 15, "category=category || 's'"},
    {"type with a tail", 16, "type=type || ' froid'"},
    {"difficulty with a tail", 17, "difficulty=difficulty || 'e'"},
    {"time with a tail", 18, "time=time || ' 05'"},
    {"servings with a tail", 19, "servings=servings || ' environ'"},
    {"target unit with a tail", 20, "target_unit=target_unit || ' et plus'"},
    {"base amount plus one half", 22, "base_amount=base_amount + 0.5"},
    {"piece count plus one", 23, "piece_count=piece_count + 1"},
};

TEST(RecipeStore, NextStartRestoresEveryEditedFieldOfABuiltInRow) {
    TempAppData appdata;
    { RecipeDB first; }
    std::string edits;
    // The edits go to different keys, so none hides another and one start has to repair them all.
    for (const BuiltinEdit& edit : BUILTIN_EDITS) {
        edits += "UPDATE recipes SET " + std::string(edit.set) + " WHERE id=" + std::to_string(edit.id) + ";";
    }
    exec(appdata.db_file(), edits);
    {
        // Each edit changed its row, so that the start has something to restore.
        SQLite::Database file(appdata.db_file().string());
        // Guards against an edit that does nothing, such as a tail added to a NULL, which stays
        // NULL. Without this check such a row would pass the test below unrepaired.
        for (const BuiltinEdit& edit : BUILTIN_EDITS) {
            SQLite::Statement row(file,
                                  std::string(SELECT_ALL_ROWS) + " WHERE id=" + std::to_string(edit.id));
            ASSERT_TRUE(row.executeStep()) << edit.what;
            EXPECT_NE(RecipeDB::row_to_dict(row), with_id(RECIPES[edit.id - 1], edit.id)) << edit.what;
        }
    }
    RecipeDB db;
    const auto rows = all_rows(db);
    // No title was edited, so each built-in recipe still finds its row and nothing may be
    // inserted.
    ASSERT_EQ(rows.size(), RECIPES.size());
    for (const BuiltinEdit& edit : BUILTIN_EDITS) {
        const auto i = static_cast<std::size_t>(edit.id - 1);
        EXPECT_EQ(rows[i], with_id(RECIPES[i], edit.id)) << edit.what;
    }
    // The rows left alone stay as they were.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], with_id(RECIPES[i], i + 1)) << i;
}

// A built-in title with a tail is another title: that row is the user's and stays as it is, and the
// built-in recipe comes back in a row of its own.
TEST(RecipeStore, BuiltInTitleWithATailIsAnotherRecipe) {
    TempAppData appdata;
    { RecipeDB first; }
    exec(appdata.db_file(), "UPDATE recipes SET title=title || ' maison' WHERE id=21;");
    RecipeDB db;
    const auto rows = all_rows(db);
    ASSERT_EQ(rows.size(), RECIPES.size() + 1);
    Recipe kept = with_id(RECIPES[20], 21);
    kept.title += " maison";
    // Key 21 sits at index 20 and keeps all its values under the longer title.
    EXPECT_EQ(rows[20], kept);
    // The restored recipe gets key 117, one above the 116 used so far, and therefore comes last in
    // key order.
    EXPECT_EQ(rows.back(), with_id(RECIPES[20], static_cast<std::int64_t>(RECIPES.size()) + 1));
}

TEST(RecipeStore, TableEmptiedOutsideIsSeededAgainAboveTheHighestKeyEverUsed) {
    TempAppData appdata;
    { RecipeDB first; }
    // Deleting all rows does not reset the AUTOINCREMENT counter, which stays at 116. The new rows
    // therefore run from 117 to 116 + 116 = 232.
    exec(appdata.db_file(), "DELETE FROM recipes");
    RecipeDB db;
    const auto rows = ids_and_titles(appdata.db_file());
    ASSERT_EQ(rows.size(), 116u);
    EXPECT_EQ(rows.front().first, 117);
    EXPECT_EQ(rows.back().first, 232);
    EXPECT_EQ(rows.front().second, RECIPES.front().title);
}

TEST(RecipeStore, EmptyAppdataMeansTheHomeFolder) {
    TempAppData appdata;
    // Copied into a string before setenv, because the pointer from getenv may no longer be valid
    // once the variable changes.
    const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", appdata.root().c_str(), 1);
    // Set but empty, which is not the same as unset: the store must still turn to HOME and not
    // build a path from an empty folder name.
    setenv("APPDATA", "", 1);
    {
        RecipeDB db;
        EXPECT_EQ(db.path(), appdata.root() / "Orvaleine" / "Cuivrelle" / "recettes.sqlite");
    }
    setenv("HOME", old_home.c_str(), 1);
}

TEST(RecipeStore, FileWhereTheDataFolderShouldBeFailsWithPathAndCause) {
    TempAppData appdata;
    // A plain file takes the name of the first folder on the data path, so the folders below it
    // cannot be made. The temporary stream closes at the end of the statement, before the store
    // starts.
    std::ofstream(appdata.root() / "Orvaleine") << "not a folder";
    try {
        RecipeDB db;
        FAIL() << "the store opened";
    } catch (const StoreError& e) {
        // The error reports the database path in full although nothing could be created there.
        EXPECT_EQ(e.db_path(), appdata.db_file());
        EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir la base de recettes " +
                                             appdata.db_file().string() +
                                             " : le dossier de données ne peut pas être créé, un élément du "
                                             "chemin n'est pas un dossier");
        EXPECT_EQ(e.kind(), StoreCause::NotAFolder);
        // Only checked for being present; the wording shown to the user is the French text in
        // what().
        EXPECT_FALSE(e.cause().empty());
    }
}

TEST(RecipeStore, FileThatIsNotADatabaseFailsAndIsLeftAsItWas) {
    TempAppData appdata;
    std::filesystem::create_directories(appdata.data_dir());
    std::string garbage(4096, '\0');
    // Gives a fixed pattern of bytes from 0 to 250 starting 11, 48, 85, which cannot be taken for
    // SQLite's header text. Being repeatable, it can be compared byte for byte afterwards.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 37 + 11) % 251);
    std::ofstream(appdata.db_file(), std::ios::binary) << garbage;
    try {
        RecipeDB db;
        FAIL() << "the store opened";
    } catch (const StoreError& e) {
        // cause() keeps SQLite's English words, while what() has only the French sentence for
        // them.
        EXPECT_NE(e.cause().find("not a database"), std::string::npos) << e.cause();
        EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir la base de recettes " +
                                             appdata.db_file().string() +
                                             " : ce fichier n'est pas un fichier de recettes");
    }
    // The failed open must not have written to a file that may belong to something else.
    EXPECT_EQ(testing::read_file(appdata.db_file()), garbage);
    // Counts the folder's entries; a journal or a side file left by the attempt would make it more
    // than one.
    const auto folder = std::distance(std::filesystem::directory_iterator(appdata.data_dir()),
                                      std::filesystem::directory_iterator());
    EXPECT_EQ(folder, 1) << "no journal or other file left beside it";
}

TEST(RecipeStore, LockHeldPastTheBusyWaitFailsAndTheNextOpenSucceeds) {
    TempAppData appdata;
    { RecipeDB first; }
    {
        SQLite::Database other(appdata.db_file().string(), SQLite::OPEN_READWRITE);
        // Takes the write lock at once and holds it, so the store's start runs through its whole
        // busy wait and then fails.
        other.exec("BEGIN EXCLUSIVE");
        try {
            RecipeDB db;
            FAIL() << "the store opened through a held lock";
        } catch (const StoreError& e) {
            EXPECT_NE(e.cause().find("locked"), std::string::npos) << e.cause();
            EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir la base de recettes " +
                                                 appdata.db_file().string() +
                                                 " : la base est utilisée par un autre programme "
                                                 "(réessaie dans un instant)");
        }
        // Frees the lock. The open that follows shows that the failed attempt left nothing behind
        // that would block the next one.
        other.exec("ROLLBACK");
    }
    RecipeDB db;
    EXPECT_EQ(all_rows(db).size(), 116u);
}

// A cause that depends on the rights of the user: root writes everywhere.
bool root_writes_everywhere() {
    // The effective user is the one the system checks file rights against, so it is asked for here
    // and not the real one.
    return geteuid() == 0;
}

TEST(RecipeStore, FoldersAndFilesThatCannotBeWrittenGiveTheirCauseInFrench) {
    if (root_writes_everywhere()) GTEST_SKIP() << "runs as root, who writes into read-only folders and files";
    const std::string start = "Impossible d'ouvrir la base de recettes ";
    {
        // The data folder is there but read-only, without a database yet.
        TempAppData appdata;
        std::filesystem::create_directories(appdata.data_dir());
        // Read and execute allow the folder to be listed and entered, but no file can be created
        // in it.
        std::filesystem::permissions(appdata.data_dir(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        try {
            RecipeDB db;
            // ADD_FAILURE is used and not FAIL, which would return at once and skip giving the
            // rights back below.
            ADD_FAILURE() << "the store opened in a read-only folder";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()), start + appdata.db_file().string() +
                                                 " : tu n'as pas la permission d'écrire à cet endroit");
        }
        // Entries can be removed from a folder only by someone who may write to it, so the rights
        // return before the temporary folder goes out of use.
        std::filesystem::permissions(appdata.data_dir(), std::filesystem::perms::owner_all);
    }
    {
        // The folder above the data folder is read-only: the data folder cannot be made.
        TempAppData appdata;
        // The data folder does not exist yet here, so the failure comes one step earlier, when
        // folders are made, and the message says so before giving the same reason.
        std::filesystem::permissions(appdata.root(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        try {
            RecipeDB db;
            ADD_FAILURE() << "the store opened under a read-only folder";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()),
                      start + appdata.db_file().string() +
                          " : le dossier de données ne peut pas être créé, tu n'as pas "
                          "la permission d'écrire à cet endroit");
        }
        std::filesystem::permissions(appdata.root(), std::filesystem::perms::owner_all);
    }
    {
        // A store made earlier, now a read-only file.
        TempAppData appdata;
        { RecipeDB first; }
        // SQLite opens a write-protected file read-only even when asked for writing, so this gives
        // the read-only cause and not the missing permission. Nothing needs restoring: deleting a
        // file depends on the rights of its folder.
        std::filesystem::permissions(appdata.db_file(), std::filesystem::perms::owner_read);
        try {
            RecipeDB db;
            ADD_FAILURE() << "the store wrote into a read-only file";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()),
                      start + appdata.db_file().string() + " : l'emplacement est en lecture seule");
        }
    }
}

TEST(RecipeStore, ControlCharactersOfThePathAreEscapedInTheMessage) {
    TempAppData appdata;
    // A newline and an escape byte are legal in a Linux file name, and printed raw they would
    // break up the message.
    const std::filesystem::path odd = appdata.root() / "ligne\nsuite\x1B";
    std::filesystem::create_directories(odd);
    // The same obstacle as in the earlier test, used here only to force an error whose message
    // contains the path.
    std::ofstream(odd / "Orvaleine") << "not a folder";
    setenv("APPDATA", odd.c_str(), 1);
    try {
        RecipeDB db;
        ADD_FAILURE() << "the store opened";
    } catch (const StoreError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(message.find('\x1B'), std::string::npos) << message;
        EXPECT_NE(
            message.find(appdata.root().string() + "/ligne\\nsuite\\x1B/Orvaleine/Cuivrelle/recettes.sqlite"),
            std::string::npos)
            << message;
        // Escaping is for display only: db_path() must still be usable to reach the file.
        EXPECT_EQ(e.db_path(), odd / "Orvaleine" / "Cuivrelle" / "recettes.sqlite")
            << "the path itself is kept";
    }
    // Points the variable back at the folder of this test, as it was before.
    setenv("APPDATA", appdata.root().c_str(), 1);
}

TEST(RecipeStore, TwoCopiesStartedTogetherOnAnEmptyTableSeedItOnce) {
    for (int round = 0; round < 3; ++round) {
        TempAppData appdata;
        // An older table, empty: both copies race for the migration and the seeding.
        std::filesystem::create_directories(appdata.data_dir());
        exec(appdata.db_file(), OLDER_TABLE);
        std::vector<pid_t> children;
        for (int i = 0; i < 2; ++i) {
            // Separate processes, not threads, because two started copies of the program meet only
            // through SQLite's file locks.
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                try {
                    RecipeDB db;
                    // _exit ends the child without running destructors, so its copy of appdata
                    // does no clean-up while the parent and the other child still use the folder.
                    _exit(0);
                } catch (...) {
                    // Without this catch the child would leave the loop by an exception and carry
                    // on as a second test runner. The code 3 tells the parent that the start
                    // threw.
                    _exit(3);
                }
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            // The exit status means something only after a normal exit, so that is asked first; a
            // child killed by a signal counts as a failure too.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        // Had both copies found the table empty and seeded it, there would be 232 rows.
        EXPECT_EQ(ids_and_titles(appdata.db_file()).size(), 116u);
    }
}

TEST(RecipeStore, RowsWrittenOutsideWithNullsOtherTypesAndBadUtf8AreRead) {
    TempAppData appdata;
    // The store stays open while the rows are added over another connection, so the reading is
    // tested with no new start in between.
    RecipeDB db;
    // A statement runs one SQL statement only: the three rows are written as another program would.
    exec(db.path(),
         "INSERT INTO recipes(title, country, base_amount, piece_count, yield_type, target_unit, ingredients)"
         " VALUES(NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
         "INSERT INTO recipes(title, base_amount, piece_count) VALUES(4.5, 'beaucoup', '7');"
         "INSERT INTO recipes(title, keywords) VALUES(CAST(X'50C3A974C3A9FF2066' AS TEXT), CAST(X'C0AF' AS "
         "TEXT));");
    const auto rows = all_rows(db);
    ASSERT_EQ(rows.size(), 119u);
    // The first of the three added rows, with key 117, follows the 116 built-in ones.
    const Recipe& nulls = rows[116];
    EXPECT_EQ(nulls.title, "");
    EXPECT_EQ(nulls.country, "");
    // A NULL amount reads as the default 4, not as zero, and the NULL unit and yield type likewise
    // read as personnes.
    EXPECT_EQ(nulls.base_amount, 4.0);
    EXPECT_EQ(nulls.piece_count, 0);
    EXPECT_EQ(nulls.yield_type, "personnes");
    EXPECT_EQ(nulls.target_unit, "personnes");
    // The TEXT column turned the number 4.5 into text when it was stored.
    EXPECT_EQ(rows[117].title, "4.5");
    // A word that is no number stays text even in a REAL column, and reads as 0. This differs from
    // NULL, which gives 4.
    EXPECT_EQ(rows[117].base_amount, 0.0);
    // The INTEGER column already converted the text '7' to a number on insert.
    EXPECT_EQ(rows[117].piece_count, 7);
    // The lone byte FF becomes one replacement character, and the valid letters on both sides of
    // it survive.
    EXPECT_EQ(rows[118].title, "Pété\uFFFD f");
    // C0 AF is an overlong form that UTF-8 forbids; its two bytes give one replacement character
    // each.
    EXPECT_EQ(rows[118].keywords, "\uFFFD\uFFFD");
}

}  // namespace
}  // namespace cuivrelle

namespace cuivrelle {
namespace {

// Every stored value with its type, row by row in key order, and the key counter.
std::vector<std::string> table_dump(const std::filesystem::path& file) {
    SQLite::Database db(file.string());
    std::vector<std::string> out;
    // quote() writes text in quotes, a blob as X'..' and NULL as a word, so values that would read
    // alike, such as 4 and '4', come out as different lines.
    SQLite::Statement rows(db,
                           "SELECT quote(id),quote(title),quote(country),quote(region),quote(category),"
                           "quote(type),quote(difficulty),quote(time),quote(servings),quote(yield_type),"
                           "quote(base_amount),typeof(base_amount),quote(target_unit),quote(piece_count),"
                           "typeof(piece_count),quote(keywords),quote(ingredients),quote(steps),quote(tips),"
                           "quote(shopping) FROM recipes ORDER BY id");
    while (rows.executeStep()) {
        std::string line;
        for (int k = 0; k < rows.getColumnCount(); ++k) line += rows.getColumn(k).getString() + "|";
        out.push_back(line);
    }
    // SQLite keeps the last AUTOINCREMENT key in this table and adds the row at the first insert.
    // Comparing it reveals keys that were used up even when the rows look the same.
    SQLite::Statement counter(db, "SELECT seq FROM sqlite_sequence WHERE name='recipes'");
    out.push_back(counter.executeStep() ? "seq " + counter.getColumn(0).getString() : "no seq");
    return out;
}

// Binds the 16 fields other than the title, in the column order of both statements below. From 2
// they fill places 2 to 17 of the INSERT, after the title; from 1 they fill 1 to 16 of the UPDATE,
// leaving 17 for the title in its WHERE.
void bind_builtin_fields(SQLite::Statement& st, const Recipe& r, int first) {
    int i = first;
    for (const std::string* text :
         {&r.country, &r.region, &r.category, &r.type, &r.difficulty, &r.time, &r.servings, &r.yield_type}) {
        st.bind(i++, *text);
    }
    st.bind(i++, r.base_amount);
    st.bind(i++, r.target_unit);
    st.bind(i++, static_cast<int64_t>(r.piece_count));
    for (const std::string* text : {&r.keywords, &r.ingredients, &r.steps, &r.tips, &r.shopping}) {
        st.bind(i++, *text);
    }
}

// The seeding and synchronisation of a start done statement by statement as the store's rules
// give them: a count, the seeding of an empty table, then for every built-in recipe a look-up
// by title and an update of every row with that title, or an insert.
void start_step_by_step(const std::filesystem::path& file) {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    const char* insert_sql =
        "INSERT INTO "
        "recipes(title,country,region,category,type,difficulty,time,servings,yield_type,base_amount,"
        "target_unit,piece_count,keywords,ingredients,steps,tips,shopping) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    SQLite::Statement insert(db, insert_sql);
    const auto insert_recipe = [&](const Recipe& r) {
        // A statement that has run must be reset before new values can be bound. Old bindings
        // survive a reset, but all 17 places are filled again.
        insert.reset();
        insert.bind(1, r.title);
        bind_builtin_fields(insert, r, 2);
        insert.exec();
    };
    SQLite::Statement count(db, "SELECT COUNT(*) FROM recipes");
    count.executeStep();
    const bool empty = count.getColumn(0).getInt64() == 0;
    // Ends the read before the transaction begins; the answer is already kept in empty.
    count.reset();
    db.exec("BEGIN");
    // After seeding, the loop below still runs, finds the titles just inserted and writes the same
    // values again.
    if (empty) {
        for (const Recipe& r : RECIPES) insert_recipe(r);
    }
    SQLite::Statement find(db, "SELECT id FROM recipes WHERE title=?");
    SQLite::Statement update(
        db,
        "UPDATE recipes SET country=?, region=?, category=?, type=?, difficulty=?, time=?, "
        "servings=?, yield_type=?, base_amount=?, target_unit=?, piece_count=?, keywords=?, "
        "ingredients=?, steps=?, tips=?, shopping=? WHERE title=?");
    for (const Recipe& r : RECIPES) {
        find.reset();
        find.bind(1, r.title);
        // One match is enough to know, because the UPDATE reaches all rows with the title. A title
        // that is NULL or stored as a blob does not equal the bound text, so the recipe is then
        // inserted anew.
        const bool exists = find.executeStep();
        // Closes the open cursor on the table before the same rows are written.
        find.reset();
        if (exists) {
            update.reset();
            bind_builtin_fields(update, r, 1);
            update.bind(17, r.title);
            update.exec();
        } else {
            insert_recipe(r);
        }
    }
    db.exec("COMMIT");
}

// One state of the file from which the store's start and the reference start both set out.
struct StartCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and must be unique.
    const char* name;
    const char* prepare;  // SQL run on a started store before the next start; empty: a fresh store
};

class StartLeavesTheTableOfTheStepByStepStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartLeavesTheTableOfTheStepByStepStart, SameRowsTypesAndKeyCounter) {
    TempAppData appdata;
    const StartCase& c = GetParam();
    // Kept outside the data folder, so the store's start sees only its own file.
    const std::filesystem::path reference = appdata.root() / "reference.sqlite";
    if (std::string(c.prepare).empty()) {
        // A fresh store: only the table exists.
        std::filesystem::create_directories(appdata.data_dir());
        { SQLite::Database db(appdata.db_file().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE); }
        // The table is made by hand because the reference start needs one, and the store must then
        // seed it exactly as the reference does.
        exec(appdata.db_file(),
             "CREATE TABLE recipes(id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, country TEXT, region "
             "TEXT,"
             " category TEXT, type TEXT, difficulty TEXT, time TEXT, servings TEXT, yield_type TEXT,"
             " base_amount REAL, target_unit TEXT, piece_count INTEGER, keywords TEXT, ingredients TEXT,"
             " steps TEXT, tips TEXT, shopping TEXT)");
    } else {
        { RecipeDB first; }
        exec(appdata.db_file(), c.prepare);
    }
    // Copied after the preparation and with the connections closed, so both starts work from the
    // same bytes.
    std::filesystem::copy_file(appdata.db_file(), reference);

    { RecipeDB db; }
    start_step_by_step(reference);
    const std::vector<std::string> expected = table_dump(reference);
    const std::vector<std::string> got = table_dump(appdata.db_file());
    // Stops here on a difference in length, since the loop indexes both lists. The last entry is
    // the key counter, not a row.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], expected[k]) << "row " << k;

    // A second start changes nothing more.
    { RecipeDB again; }
    // Compared with the first result, so a start that rewrote values in another type or used up
    // keys on a settled table would show.
    EXPECT_EQ(table_dump(appdata.db_file()), expected);
}

// Some edits vanish on storage: '4' in the REAL column becomes 4.0 and '0' in the INTEGER column
// becomes 0, while an empty text or a blob keeps its type. In emptied_table one row remains, with
// key 117, so the table is not empty and the built-in recipes are inserted by the title look-up,
// from key 118.
const StartCase START_CASES[] = {
    {"fresh_store", ""},
    {"unchanged_store", "SELECT 1"},
    {"edited_builtin_rows",
     // Other values, other types, NULLs and bad bytes in rows of built-in titles; a twin title, a
     // renamed title, deleted rows and a title differing in case.
     "UPDATE recipes SET region='modifiée', steps='rien' WHERE id=21;"
     "UPDATE recipes SET base_amount='4', piece_count=NULL WHERE id=3;"
     "UPDATE recipes SET base_amount=4, piece_count='0', keywords=NULL WHERE id=5;"
     // Equal numbers, stored as texts and blobs: the types differ.
     "UPDATE recipes SET piece_count='' WHERE id=6 AND piece_count=0;"
     "UPDATE recipes SET base_amount=CAST(CAST(base_amount AS TEXT) AS BLOB) WHERE id=9;"
     "UPDATE recipes SET servings=CAST(servings AS BLOB) WHERE id=10;"
     "UPDATE recipes SET ingredients=CAST(X'C3A9FF' AS TEXT), tips=X'6869' WHERE id=7;"
     "UPDATE recipes SET country=12 WHERE id=8;"
     "UPDATE recipes SET title='Mon aligot' WHERE title='Aligot';"
     "INSERT INTO recipes(title, region) SELECT title, 'copie' FROM recipes WHERE id=30;"
     "DELETE FROM recipes WHERE id IN (40, 41, 116);"
     "UPDATE recipes SET title=lower(title) WHERE id=50;"
     "UPDATE recipes SET title=CAST(title AS BLOB) WHERE id=60;"},
    {"rows_of_the_users_own",
     "INSERT INTO recipes(title, country, category) VALUES('Tarte de tante Lucie', 'France', 'Pâtisserie');"
     "INSERT INTO recipes(title) VALUES(NULL);"
     "INSERT INTO recipes(title, base_amount, piece_count, ingredients) VALUES('Gâteau', 'beaucoup', 2.5, "
     "CAST(X'FF' AS TEXT));"
     "INSERT INTO recipes(title, steps) VALUES(' Cassoulet', 'un espace devant');"},
    {"emptied_table", "DELETE FROM recipes; INSERT INTO recipes(title) VALUES('seule');"},
    {"table_emptied_whole", "DELETE FROM recipes;"},
};

// The suite name must match the fixture class. The last argument names each case after its entry,
// so a failure reads as fresh_store and not as a bare index.
INSTANTIATE_TEST_SUITE_P(RecipeStore, StartLeavesTheTableOfTheStepByStepStart,
                         ::testing::ValuesIn(START_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cuivrelle
