#include "ui/window_behaviour.h"

#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include "ui/keyboard_paths.h"
#include "ui/recipe_sheets.h"
#include "ui/search_panel.h"
#include "ui/split_share.h"

namespace cuivrelle {

int search_side_natural_width(const QSplitter* split) {
    // The hint has its fixed wrap width, so the panel's own request already holds it.
    return split->widget(0)->sizeHint().width();
}

int notebook_side_natural_width(const QTabWidget& sheets) {
    // The pages' contents scroll or scale to any width; only the four tab labels need their room.
    const QTabBar* tabs = sheets.tabBar();
    return tabs->sizeHint().width() + (sheets.width() - sheets.contentsRect().width());
}

KeyboardPaths* install_window_behaviour(QWidget& window, QSplitter* split, SearchPanel& panel,
                                        RecipeSheets& sheets) {
    new SplitShare(
        split, [split] { return search_side_natural_width(split); },
        [s = &sheets] { return notebook_side_natural_width(*s); });
    return new KeyboardPaths(window, panel, sheets.panes());
}

}  // namespace cuivrelle
