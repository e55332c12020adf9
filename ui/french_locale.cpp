#include "ui/french_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace cuivrelle {

namespace {

// The few texts of the file dialog that Qt's French catalogue of this version lacks: the kind of
// a folder, a drive or an unknown entry, under the context name that Qt 6 gives them.
class FileKindTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const struct {
            const char* english;
            const char* french;
        } texts[] = {{"Folder", "Dossier"},  {"File Folder", "Dossier"}, {"Drive", "Disque"},
                     {"Unknown", "Inconnu"}, {"Shortcut", "Raccourci"},  {"Alias", "Alias"}};
        for (const auto& t : texts) {
            if (qstrcmp(source, t.english) == 0) return QString::fromUtf8(t.french);
        }
        return {};
    }
};

}  // namespace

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
    // Installed last, so asked first; it answers only for its own few texts.
    QCoreApplication::installTranslator(new FileKindTranslator(&application));
    return true;
}

}  // namespace cuivrelle
