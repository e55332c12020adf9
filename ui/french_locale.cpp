#include "ui/french_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace cuivrelle {

bool install_french_locale(QCoreApplication& application) {
    const QString name = QStringLiteral("qtbase_fr");
    if (application.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly) != nullptr) return true;

    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    auto* translator = new QTranslator(&application);
    translator->setObjectName(name);
    if (!translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace cuivrelle
