// A search whose read of the recipe file fails: the window says so and is left with no recipe.
#include "ui/app.h"
#include "sheets/read_failure_text.h"

namespace cuivrelle {

void App::show_store_read_failure(const std::exception& failure) {
    // The same emptying as the welcome state (no rows, no current recipe, an empty list), then the
    // message in place of the welcome text. The export and the photo commands then find no recipe.
    show_welcome_screen();
    clear_tabs(QString::fromStdString(store_read_failure_text(db->path(), failure)));
}

}  // namespace cuivrelle
