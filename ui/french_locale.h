#pragma once
// The program speaks French, Qt's own texts included: the buttons of the standard dialogs, the
// file dialog, the fields' context menus.

class QCoreApplication;

namespace cuivrelle {

// Sets the French locale as the default and installs Qt's French catalogue (qtbase_fr) from Qt's
// translations folder. Returns false when the catalogue cannot be loaded; the program then shows
// Qt's untranslated texts and carries on. Calling it again changes nothing.
bool install_french_locale(QCoreApplication& application);

}  // namespace cuivrelle
