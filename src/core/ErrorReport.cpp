#include "core/App.h"
#include "core/Errors.h"
#include "core/RoutineTrace.h"

QString App::convertEncodeUTF8(const QString& text) {
    // Texts are held as Unicode already; there is nothing to convert or mark.
    return text;
}

void App::errorMsg(const QString& text) {
    TW_ROUTINE_OF(App, errorMsg, "%void(String)");
    if (!text.endsWith(QLatin1Char('!'))) {
        plat.messageBox->show(convertEncodeUTF8(text));
        return;
    }
    const QString fatal = text + lf + lf + QStringLiteral("Please report this unexpected error, thanks.") + lf +
                          QStringLiteral("The program must unfortunately quit...");
    // The program ends without its orderly quit: a ring's notification goes now,
    // or its buttons would outlive the program.
    withdrawRingNotice();
    plat.messageBox->show(convertEncodeUTF8(fatal));
    // Ends at once: no orderly quit, so the preferences are not written. What
    // the report put on the clipboard would go with the process.
    plat.clipboard->keepAfterExit();
    plat.process->exit(-1);
    throw ProcessEnded{};
}

bool App::Event_UnhandledException(const ErrorInfo& error) {
    TW_ROUTINE_OF(App, Event_UnhandledException, "%Boolean(RuntimeException)");
    QString listing = QStringLiteral("Tockwell methods stack:") + QChar(10) + QChar(10);
    QString routine;
    for (const QString& entry : error.routines) {
        const bool own = entry.startsWith(QStringLiteral("Tockwell"), Qt::CaseInsensitive) ||
                         entry.startsWith(QStringLiteral("App."), Qt::CaseInsensitive);
        if (own && routine.isEmpty()) {
            const qsizetype mark = entry.indexOf(QLatin1Char('%'));
            routine = mark < 0 ? QString() : entry.left(mark);
        }
        listing += entry + QChar(10);
    }
    if (fAdmin)
        plat.clipboard->setText(listing);

    QString description;
    if (error.number != 0) {
        description = QString::number(error.number) + QStringLiteral(" / '") + error.message + QStringLiteral("'");
    } else {
        QString word = QStringLiteral("Unhandled");
        if (!error.kindWords.isEmpty())
            word = error.kindWords.last();
        description = word + QStringLiteral(" exception");
    }
    errorMsg(QStringLiteral("Tockwell bug in the subroutine '") + routine + QStringLiteral("':") + QChar(13) +
             description + QStringLiteral("!"));
    return false;
}
