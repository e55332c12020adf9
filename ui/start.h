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

// Creates the main window (not shown). First the store is checked and, once a day, copied into
// "sauvegardes" before its opening writes anything; a copy that cannot be made is said once (on
// `err` and in the window's notice bar) and the program goes on. A damaged store is offered, through
// `desktop` when `show_box`, to be replaced by the newest good copy (or, without one, by a new
// store), the damaged file kept aside. On a failure: "Cuivrelle : <message>" on `err`, the message
// in an error box when `show_box` (unless the cook declined the offer), and no window.
std::unique_ptr<App> open_main_window(Desktop& desktop, bool show_box, std::FILE* err);

// The whole run after the application object exists: the window and the event loop's status, or 1.
int run_program();

}  // namespace cuivrelle
