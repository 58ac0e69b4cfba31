/*
 * Gives each test one application object on the fake platform, with start-up, shutdown,
 * replacement and access to the preferences file. FakePlatform is a base class, so the fakes are
 * built before the App member that takes their bundle and destroyed after it. Start-up and
 * shutdown go through runEntry under the platform's entry names, as the real events would.
 */
#include "support/AppFixture.h"

#include "alarm/WindowDialog.h"
#include "core/EntryGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QWidget>

AppFixture::AppFixture() : FakePlatform(startTime()), app(std::make_unique<App>(bundle())) {}

AppFixture::~AppFixture() {
    // Windows call back into the application object as they close.
    WindowDialog::closeDialog();
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
    // The App goes only after its windows have closed, and posted deferred deletions are then
    // flushed so no widget outlives the fakes it may call into.
    app.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QDateTime AppFixture::startTime() {
    return QDateTime(QDate(2024, 3, 5), QTime(7, 9, 0));
}

void AppFixture::start() {
    runEntry(entryname::applicationOpen, [this] { app->Event_Open(); });
}

void AppFixture::quit() {
    runEntry(entryname::applicationClose, [this] { app->Event_Close(); });
}

void AppFixture::replaceApp(const platform::Platform& platform) {
    // Reset before the new one is built, so two App objects never exist at once.
    app.reset();
    app = std::make_unique<App>(platform);
}

QString AppFixture::prefsPath() const {
    return QDir(environment.preferences).filePath(QStringLiteral("Tockwell Prefs"));
}

void AppFixture::writePrefs(const QStringList& lines) {
    QDir().mkpath(environment.preferences);
    QFile file(prefsPath());
    // A preferences file that cannot be written throws, so the test fails at once instead of
    // starting on stale or missing preferences.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the test's preferences file");
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
}

QStringList AppFixture::prefsLines() const {
    QFile file(prefsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    // The final newline leaves an empty last piece, dropped so three written lines read back as
    // three.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString AppFixture::entryTitle(int index) const {
    return app->sm->actions().at(index)->text();
}
