#include "ui/window_behaviour.h"

#include <QAbstractItemView>
#include <QListView>
#include <QListView>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include "ui/app.h"
#include "ui/keyboard_paths.h"
#include "ui/results_behaviour.h"
#include "ui/split_share.h"

namespace cuivrelle {

int search_side_natural_width(const App&, const QSplitter* split) {
    // The hint has its fixed wrap width, so the panel's own request already holds it.
    return split->widget(0)->sizeHint().width();
}

int notebook_side_natural_width(const App& app) {
    // The pages' contents scroll or scale to any width; only the four tab labels need their room.
    const QTabBar* tabs = app.notebook->tabBar();
    return tabs->sizeHint().width() + (app.notebook->width() - app.notebook->contentsRect().width());
}

void install_window_behaviour(App& app, QSplitter* split) {
    new SplitShare(
        split, [&app, split] { return search_side_natural_width(app, split); },
        [&app] { return notebook_side_natural_width(app); });
    new ResultsBehaviour(app.result_list);
    new KeyboardPaths(app);
}

}  // namespace cuivrelle
