/*
 * Decides what an import will do and then carries it out, in the order review_import,
 * clash_question_text when titles clash, plan_import, import_preview_text, write_import,
 * write_import_photos. The review refers to recipes by their index in the batch, so the plan must
 * be made from the same batch in the same order. The plan keeps two parallel lists, the recipes
 * and the rows they replace, and the photo step pairs them by position with the outcome of the
 * write. Titles are compared and shown in their normalized form.
 */
#include "exchange/import_plan.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <unordered_set>

#include "files/atomic_file.h"
#include "photos/photo_lookup.h"
#include "photos/slug.h"

namespace cuivrelle {

namespace {

std::string in_guillemets(std::string_view s) {
    return "« " + std::string(s) + " »";
}

// A recipe as two machines may hold it: keywords are compared as a set of words, whatever
// separates them (the collection's own records keep them apart with spaces, files with commas).
Recipe comparable(Recipe r) {
    // Both sides go through the same normalization, so a difference in layout alone does not count
    // as other content. The id is dropped because it belongs to the store and would make each
    // comparison with a stored recipe fail.
    r = normalized_own_recipe(std::move(r));
    r.id.reset();
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word, which would otherwise stay in `word` and be lost.
    for (const char c : r.keywords + " ") {
        if (c == ' ' || c == ',' || c == '\n') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    // Sorting makes the order irrelevant: "tarte, pomme" and "pomme tarte" both become "pomme
    // tarte ". Repeated words are kept, so a keyword given twice still differs from the same one
    // given once.
    std::sort(words.begin(), words.end());
    r.keywords.clear();
    for (const std::string& w : words) r.keywords += w + " ";
    return r;
}

}  // namespace

ImportReview review_import(RecipeDB& db, const ImportBatch& batch) {
    ImportReview review;
    SQLite::Statement find = db.statement("SELECT id FROM recipes WHERE title=?");
    for (std::size_t i = 0; i < batch.recipes.size(); ++i) {
        // Its title is already normalized here, so the query looks for the text in the form used
        // for the comparison, not as the file spelled it.
        const Recipe incoming = comparable(batch.recipes[i].recipe);
        // The one prepared statement serves the whole loop; SQLite refuses a new binding on a
        // statement that has been stepped and not reset.
        find.reset();
        find.bind(1, incoming.title);
        if (!find.executeStep()) continue;
        const std::int64_t id = find.getColumn(0).getInt64();
        const std::optional<Recipe> stored = recipe_by_id(db, id);
        if (!stored) continue;
        if (comparable(*stored) == incoming) {
            review.identical.push_back(i);
        } else {
            // A built-in recipe gets no row, which later keeps plan_import from replacing it.
            review.clashing.push_back(
                {i, is_builtin_title(stored->title) ? std::nullopt : std::optional(id)});
        }
    }
    return review;
}

// Takes the batch by value because the recipes that stay are moved out of it, photos included. The
// indexes in `review` must come from this same batch.
ImportPlan plan_import(RecipeDB& db, ImportBatch batch, const ImportReview& review, SameTitle same_title) {
    ImportPlan plan;
    std::vector<int> fate(batch.recipes.size(), 0);  // 0 write, 1 identical, 2 skipped
    std::vector<std::optional<std::int64_t>> rows(batch.recipes.size());
    for (const std::size_t i : review.identical) fate[i] = 1;
    for (const ImportReview::Clash& c : review.clashing) {
        if (same_title == SameTitle::skip) fate[c.index] = 2;
        // For a built-in recipe c.row is empty, so under `replace` it goes on exactly as under
        // `keep_both`: written as a new recipe and counted as renamed.
        if (same_title == SameTitle::replace) rows[c.index] = c.row;
    }
    // Holds the stored titles and, as the loop goes on, those of the batch. Two recipes of the
    // file with the same new title therefore count as one plain and one renamed.
    std::unordered_set<std::string> titles;
    SQLite::Statement all = db.statement("SELECT title FROM recipes WHERE title IS NOT NULL");
    while (all.executeStep()) titles.insert(all.getColumn(0).getString());
    for (std::size_t i = 0; i < batch.recipes.size(); ++i) {
        if (fate[i] == 1) {
            ++plan.identical;
            continue;
        }
        if (fate[i] == 2) {
            ++plan.skipped;
            continue;
        }
        // Read before the recipe is moved into the plan below, which empties the batch's copy.
        const std::string title = normalized_own_recipe(batch.recipes[i].recipe).title;
        // A recipe that replaces a row takes over a title already there, so it is neither renamed
        // nor added to the set.
        if (!rows[i]) {
            if (titles.count(title) != 0 || is_builtin_title(title)) ++plan.renamed;
            titles.insert(title);
        }
        plan.recipes.push_back(std::move(batch.recipes[i]));
        // Pushed together with the recipe, empty or not, so that both lists keep the same length
        // and order.
        plan.replacing.push_back(rows[i]);
    }
    return plan;
}

std::string clash_question_text(const ImportBatch& batch, const ImportReview& review) {
    const std::size_t n = review.clashing.size();
    std::string text = n == 1
                           ? "1 recette du fichier porte le titre d'une recette de ta collection, avec un "
                             "autre contenu :"
                           : std::to_string(n) +
                                 " recettes du fichier portent le titre d'une recette de ta collection, avec "
                                 "un autre contenu :";
    // Names five at most: with 7 clashes the text lists 5 and ends with "… et 2 autres."
    const std::size_t shown = std::min<std::size_t>(n, 5);
    for (std::size_t i = 0; i < shown; ++i)
        text += "\n• " +
                in_guillemets(normalized_own_recipe(batch.recipes[review.clashing[i].index].recipe).title);
    if (n > shown) text += "\n… et " + std::to_string(n - shown) + (n - shown == 1 ? " autre." : " autres.");
    text +=
        "\n\nGarder les deux : la recette du fichier s'appelle « … (importée) ».\nRemplacer : la recette du "
        "fichier prend la place de la tienne (une recette du livre n'est jamais remplacée : elle est gardée "
        "à "
        "côté).\nPasser : ces recettes ne sont pas importées.";
    return text;
}

std::string import_preview_text(const ImportPlan& plan) {
    const std::size_t n = plan.recipes.size();
    std::string text = n == 1 ? std::string("1 recette sera importée :")
                              : std::to_string(n) + " recettes seront importées :";
    const std::size_t shown = std::min(n, PREVIEW_NAMED_MAX);
    for (std::size_t i = 0; i < shown; ++i) {
        const ImportedRecipe& r = plan.recipes[i];
        text += "\n• " + in_guillemets(normalized_own_recipe(r.recipe).title) + " — " + r.source;
        if (!r.photo.empty()) text += " (avec sa photo)";
        // An optional row is tested for presence, not for its value.
        if (plan.replacing[i]) text += " (remplace la tienne)";
    }
    if (n > shown) text += "\n… et " + std::to_string(n - shown) + (n - shown == 1 ? " autre." : " autres.");
    if (plan.renamed > 0) {
        text += plan.renamed == 1
                    ? "\n\n1 recette porte un titre déjà pris : elle sera renommée « … (importée) »."
                    : "\n\n" + std::to_string(plan.renamed) +
                          " recettes portent un titre déjà pris : elles seront renommées « … (importée) ».";
    }
    if (plan.identical > 0) {
        text += plan.identical == 1
                    ? "\n1 recette est déjà dans ta collection telle quelle : elle est passée."
                    : "\n" + std::to_string(plan.identical) +
                          " recettes sont déjà dans ta collection telles quelles : elles sont passées.";
    }
    if (plan.skipped > 0) {
        text += "\n" + std::to_string(plan.skipped) +
                (plan.skipped == 1 ? " recette de même titre est passée."
                                   : " recettes de même titre sont passées.");
    }
    return text + "\n\nRien n'est écrit avant que tu confirmes.";
}

ImportOutcome write_import(RecipeDB& db, const ImportPlan& plan, const ImportProgress& progress,
                           const AlsoImport& also) {
    std::vector<Recipe> recipes;
    recipes.reserve(plan.recipes.size());
    // Copied rather than moved: the plan is const, and write_import_photos still needs it
    // afterwards.
    for (const ImportedRecipe& r : plan.recipes) recipes.push_back(r.recipe);
    return insert_imported_recipes(db, recipes, progress, plan.replacing, also);
}

std::vector<std::string> write_import_photos(const ImportOutcome& outcome, const ImportPlan& plan,
                                             const std::filesystem::path& folder) {
    std::vector<std::string> errors;
    // Pairs stored[i] with plan.recipes[i], so both must be in the same order; the shorter of the
    // two ends the loop.
    for (std::size_t i = 0; i < outcome.stored.size() && i < plan.recipes.size(); ++i) {
        const ImportedRecipe& source = plan.recipes[i];
        if (source.photo.empty()) continue;
        // The title as stored, not the file's: a recipe renamed with " (importée)" must get its
        // photo under the new name, or it would overwrite the photo of the recipe it was kept
        // beside.
        const std::string title = outcome.stored[i].title;
        const std::string slug = _slug_recipe_title(title);
        // Without a slug the file name would be the bare extension, shared by all such recipes.
        if (slug.empty()) continue;
        const std::filesystem::path target = folder / (slug + source.photo_extension);
        try {
            write_file_atomically(target, source.photo, TargetLink::replace);
        } catch (const FileWriteError& e) {
            // One failed photo does not stop the others. The `continue` also skips the removal
            // below, so photos of that name with other extensions stay when the new one could not
            // be written.
            errors.push_back("La photo de " + in_guillemets(title) +
                             " n'a pas été enregistrée : " + e.cause() + ".");
            continue;
        }
        // The lookup tries the other extensions first: a photo of the same name in them would hide
        // the new one.
        for (const char* ext : PHOTO_EXTENSIONS) {
            if (ext == source.photo_extension) continue;
            // The error code keeps remove from throwing; a file that does not exist is the usual
            // case, and a failed removal is not reported.
            std::error_code ignored;
            std::filesystem::remove(folder / (slug + ext), ignored);
        }
    }
    return errors;
}

}  // namespace cuivrelle
