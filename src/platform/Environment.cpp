/*
 * Finds the home folder by climbing two folders above the preferences folder.
 */
#include "platform/Environment.h"

#include <QDir>

namespace platform {

namespace {

QString parentFolder(const QString& folder) {
    // An empty or root folder stops the climb, and the outer call then gives empty too.
    if (folder.isEmpty() || QDir(folder).isRoot())
        return {};
    return QDir::cleanPath(QDir(folder).absolutePath() + QStringLiteral("/.."));
}

} // namespace

QString Environment::homeFolder() const {
    return parentFolder(parentFolder(preferencesFolder()));
}

} // namespace platform
