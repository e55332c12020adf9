#pragma once
// The program's start: the main window, or a failure that the user sees. A store that cannot be
// opened writes one line on standard error and, when there is a display to show it on, the same
// message in an error box; the program then ends with exit status 1.

#include <cstdio>
#include <memory>

namespace cuivrelle {

class App;
class Desktop;

// Writes stay within a file-size limit (ulimit -f) by failing like a full disk, instead of the
// system ending the program without a word.
void ignore_file_size_signal();

// False on the platforms that draw nowhere (offscreen, minimal): no one would see a box there, and
// it would wait for ever.
bool display_available();

// Creates the main window (not shown). On a failure: "Cuivrelle : <message>" on `err`, the message
// in an error box through `desktop` when `show_box`, and no window.
std::unique_ptr<App> open_main_window(Desktop& desktop, bool show_box, std::FILE* err);

// The whole run after the application object exists: the window and the event loop's status, or 1.
int run_program();

}  // namespace cuivrelle
