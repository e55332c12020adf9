#pragma once
// What the window adds to its parts once they are all built: the shared split between the search
// panel and the sheets, and the keyboard paths.

class QSplitter;
class QTabWidget;
class QWidget;

namespace cuivrelle {

class KeyboardPaths;
class RecipeSheets;
class SearchPanel;

// The left side's natural width (the search panel with its hint wrapped at 330 px) and the right
// side's (its four tab labels), as the split shares them.
int search_side_natural_width(const QSplitter* split);
int notebook_side_natural_width(const QTabWidget& sheets);

// Call once the panel, the sheets and their panes exist. Returns the keyboard paths, owned by
// `window`, for the window to wire their commands.
KeyboardPaths* install_window_behaviour(QWidget& window, QSplitter* split, SearchPanel& panel,
                                        RecipeSheets& sheets);

}  // namespace cuivrelle
