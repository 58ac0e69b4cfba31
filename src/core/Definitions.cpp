/*
 * Fills the application's fixed texts, control characters, padding strings, system name, user
 * name, administrator flag and preferences path, and stops the program's own window closing from
 * ending it. It throws NilObjectError when the environment gives no preferences or home folder, so
 * nothing after that check is set. getOSversion turns the reported major and minor numbers into a
 * name followed by "major.minor".
 */
#include "core/App.h"
#include "core/Errors.h"
#include "core/RoutineTrace.h"
#include "core/Version.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The maker's addresses.
const char* const makerSite = "https://www.tockwell.org";
const char* const makerFeedbackAddress = "feedback@tockwell.org";
// The account whose unexpected errors also put the routine list on the clipboard.
const char* const adminAccount = "zivivi";

} // namespace

void App::App1Definitions() {
    TW_ROUTINE_OF(App, App1Definitions, "%void()");
    lv = QString::fromLatin1(version::wording);
    itsite = QString::fromLatin1(makerSite);
    // Built from `lv`, so it must come after that line.
    emailaddr = QStringLiteral("mailto: ") + QString::fromLatin1(makerFeedbackAddress) + QStringLiteral("?subject=") +
                QStringLiteral("Tockwell ") + lv + QStringLiteral(" Feedback");
    tb = QString(QChar(9));
    lf = QString(QChar(10));
    cr = QString(QChar(13));
    esc = QString(QChar(28));
    zeros = QStringLiteral("0000000000");
    spaces = QString(16, QLatin1Char(' '));
    osName = getOSversion();

    const QString preferences = plat.environment->preferencesFolder();
    if (preferences.isEmpty())
        throw NilObjectError(QStringLiteral("there is no preferences folder"));
    const QString home = plat.environment->homeFolder();
    if (home.isEmpty())
        throw NilObjectError(QStringLiteral("the preferences folder %1 has no home folder").arg(preferences));
    // The last part of the home path, e.g. "/home/user" gives "user"; the account test ignores
    // case, and nothing here clears `fAdmin`.
    osUser = QFileInfo(home).fileName();
    if (osUser.compare(QString::fromLatin1(adminAccount), Qt::CaseInsensitive) == 0)
        fAdmin = true;

    prefsname = QStringLiteral("Tockwell Prefs");
    prefsfile = QDir(preferences).filePath(prefsname);
    // The program lives in the status bar, so closing its last window must not quit it.
    plat.desktop->setQuitOnLastWindowClosed(false);
}

QString App::getOSversion() {
    TW_ROUTINE_OF(App, getOSversion, "%String()");
    const platform::OsVersion version = plat.environment->osVersion();
    static const char* const tenNames[] = {
        "Mac OSX Chetaah",       "Mac OSX Puma",      "Mac OSX Jaguar",       "Mac OSX Panther",
        "Mac OSX Tiger",         "Mac OSX Leopard",   "Mac OSX Snow Leopard", "Mac OSX Lion",
        "Mac OSX Mountain Lion", "Mac OSX Mavericks", "Mac OSX Yosemite",     "macOS El Capitan",
        "macOS Sierra",          "macOS High Sierra", "macOS Mojave",         "macOS Catalina",
    };
    QString name;
    if (version.major == 10) {
        // A minor outside 0 to 15 leaves the name empty, so the result starts with a blank, e.g. "
        // 10.20".
        if (version.minor >= 0 && version.minor < qint64(std::size(tenNames)))
            name = QString::fromLatin1(tenNames[version.minor]);
    } else if (version.major == 11) {
        name = QStringLiteral("macOS Big Sur");
    } else if (version.major == 12) {
        name = QStringLiteral("macOS Monterey");
    } else {
        // Any other major, e.g. 13 with minor 0, gives "macOS ? 13.0".
        name = QStringLiteral("macOS ?");
    }
    return name + QLatin1Char(' ') + QString::number(version.major) + QLatin1Char('.') + QString::number(version.minor);
}
