#pragma once
// What the window adds to its widgets once they are all built: the shared split, the results
// list's selection and tooltips, and the keyboard paths.

class QSplitter;

namespace cuivrelle {

class App;

// The left side's natural width (the search panel with its hint wrapped at 330 px) and the right
// side's (its four tab labels), as the split shares them.
int search_side_natural_width(const App& app, const QSplitter* split);
int notebook_side_natural_width(const App& app);

// Call at the end of create_ui, once the panel, the notebook and the text panes exist.
void install_window_behaviour(App& app, QSplitter* split);

}  // namespace cuivrelle
