/*
 * Installs Qt's Spanish translation as a child of the application object, so it lives as long as
 * the application does.
 */
#include "platform/dialogs/qt_spanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace {
const char* const kTranslatorName = "vadov-qt-spanish";
}  // namespace

void UseSpanishForQt() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const QString name = QString::fromLatin1(kTranslatorName);
    // The named child marks an earlier successful load; a second translator is then not installed.
    if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly) != nullptr) return;
    auto* translator = new QTranslator(app);
    translator->setObjectName(name);
    const QStringList folders = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_es"), folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    // Deleting it removes the mark too, so a later call searches the folders again.
    delete translator;
}
