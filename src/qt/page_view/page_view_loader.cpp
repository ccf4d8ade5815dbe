#include "qt/page_view/page_view_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "qt/page_view/page_view.h"
#include "qt/page_view/web_engine_start.h"

namespace qelvora::qt {
namespace {

// The module's file name, as the build names it, and its installed folder relative to the
// program's.
constexpr char kModuleFile[] = QELVORA_PAGE_VIEW_MODULE;
constexpr char kInstalledFolder[] = QELVORA_PAGE_VIEW_INSTALLED_DIR;

QString OneLine(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

}  // namespace

QStringList DefaultPageViewModulePaths() {
    const QDir folder(QCoreApplication::applicationDirPath());
    const QString file = QString::fromLatin1(kModuleFile);
    const QDir installed(folder.filePath(QString::fromLatin1(kInstalledFolder)));
    return {folder.filePath(file), QDir::cleanPath(installed.filePath(file))};
}

LoadedPageView CreatePageView(const QStringList& paths, QWidget* parent) {
    QStringList failures;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) {
            failures << path + QStringLiteral(": no such file");
            continue;
        }
        // Before the engine's libraries load: their start-up looks for it.
        ShareOpenGlContexts();
        // QLibrary's messages do not always say what went wrong where: Qt 6.4 says "Unknown
        // error" for a file that is no library, the first time, and nothing for a missing
        // symbol.
        const QString where = path + QStringLiteral(": ");
        QLibrary module(path);
        if (!module.load()) {
            failures << where + QStringLiteral("cannot be loaded (") +
                            OneLine(module.errorString()) + QStringLiteral(")");
            continue;
        }
        auto create = reinterpret_cast<decltype(&QelvoraCreatePageView)>(
            module.resolve(kCreatePageViewSymbol));
        if (create == nullptr) {
            failures << where + QStringLiteral("no function ") +
                            QString::fromLatin1(kCreatePageViewSymbol);
            continue;
        }
        QString refusal;
        if (PageView* view = create(parent, &refusal)) return {view, QString()};
        failures << where + (refusal.isEmpty() ? QStringLiteral("the module made no view")
                                               : OneLine(refusal));
    }
    if (failures.isEmpty()) failures << QStringLiteral("no place to look for the module");
    return {nullptr, failures.join(QStringLiteral("; "))};
}

bool PreparePageViewContext(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) continue;
        ShareOpenGlContexts();
        return true;
    }
    return false;
}

void PreloadPageViewModule(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) continue;
        // Loaded, it stays: QLibrary unloads only when asked to.
        if (QLibrary(path).load()) return;
    }
}

}  // namespace qelvora::qt
