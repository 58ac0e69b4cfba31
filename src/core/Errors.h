#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <stdexcept>
#include <string>

// The program's own errors. Each carries an error number (0 when it has none);
// its class tells the kind the error report names.
class TockwellError : public std::runtime_error {
public:
    explicit TockwellError(const QString& message, qint64 number = 0)
        : std::runtime_error(message.toStdString()), errorNumber(number) {}
    qint64 number() const { return errorNumber; }

private:
    qint64 errorNumber;
};

// Use of an object that is not there.
class NilObjectError : public TockwellError {
public:
    using TockwellError::TockwellError;
};

// A file could not be read or written.
class IoError : public TockwellError {
public:
    using TockwellError::TockwellError;
};

// Data that is not in a format the program can use.
class UnsupportedFormatError : public TockwellError {
public:
    using TockwellError::TockwellError;
};

// An index outside the valid range.
class OutOfBoundsError : public TockwellError {
public:
    using TockwellError::TockwellError;
};

// The process has ended (a fatal report was shown and the exit requested). In
// the real program the exit does not return; with a test's fake exit this
// unwinds to the entry point, which lets it pass silently.
struct ProcessEnded {};

// An error as the report of unhandled errors sees it.
struct ErrorInfo {
    qint64 number = 0;
    QString message;
    // The display words of every kind the error has, in the order the kinds
    // are tested; the last one names the error.
    QStringList kindWords;
    // The routines that were active, innermost first.
    QStringList routines;
};

// Describes the exception in flight (call only inside a catch block).
ErrorInfo describeCurrentException(const QStringList& routines);
