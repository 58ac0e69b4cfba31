#include "platform/posix/PosixFiles.h"

#include "platform/OsSpecific.h"

#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a write of `expected` bytes that wrote `written` failed.
QString writeFailure(const QFileDevice& file, qint64 written, qint64 expected) {
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    // A short write (the disk filled up on the way) sets no error of its own.
    return QStringLiteral("only %1 of %2 bytes could be written").arg(std::max<qint64>(written, 0)).arg(expected);
}

struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

// The old bytes of a file rewritten in place are kept to be put back only up to this size.
constexpr qint64 restorableBytes = 1 << 20;

// Writes `bytes` over the file at `target` in place. False when it could not.
bool writeInPlace(const QString& target, const QByteArray& bytes) {
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// Puts `bytes` at `target` through a new file beside it, renamed over it: the
// folder decides whether that may be done, as it decides whether the old file
// (or link) there may be deleted. The new file gets `permissions`.
QString replaceThroughNewFile(const QString& target, QFileDevice::Permissions permissions, const QByteArray& bytes) {
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return temp.errorString();
    const qint64 written = temp.write(bytes);
    if (written != bytes.size() || !temp.flush() || temp.error() != QFileDevice::NoError)
        return writeFailure(temp, written, bytes.size());
    if (::fsync(temp.handle()) != 0)
        return errnoText(errno);
    temp.close();
    if (temp.error() != QFileDevice::NoError)
        return temp.errorString();
    temp.setPermissions(permissions);
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return errnoText(errno);
    temp.setAutoRemove(false);
    return {};
}

// A file that may not be written is replaced all the same. Through a link,
// the link itself is replaced by a regular file, as deleting the link and
// writing the file anew would do, and the file behind it (often one of a set
// kept read-only on purpose, in a folder that refuses new files) is left as
// it is. Only where the link's own folder refuses the new file is the file
// behind it replaced instead, in its folder.
QString replaceUnwritableFile(const QFileInfo& old, const QByteArray& bytes) {
    // As the save file does for the files it replaces: the new file keeps the old one's permissions.
    const QFileDevice::Permissions permissions = old.permissions();
    if (!old.isSymLink())
        return replaceThroughNewFile(old.canonicalFilePath(), permissions, bytes);
    const QString failure = replaceThroughNewFile(old.absoluteFilePath(), permissions, bytes);
    if (failure.isEmpty() || replaceThroughNewFile(old.canonicalFilePath(), permissions, bytes).isEmpty())
        return {};
    return failure;
}

} // namespace

bool PosixFiles::exists(const QString& path) const {
    return QFileInfo::exists(path);
}

bool PosixFiles::makeFolderFor(const QString& path) const {
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

bool PosixFiles::remove(const QString& path) const {
    return QFile::remove(path);
}

WholeFile PosixFiles::readRegularFile(const QString& path, qint64 limit) const {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Looked at before it is opened: opening a device may do something of its own.
    if (::stat(name.constData(), &info) != 0)
        throw IoError(QStringLiteral("cannot open %1: %2").arg(path, errnoText(errno)));
    if (!S_ISREG(info.st_mode))
        throw IoError(QStringLiteral("cannot open %1: it is not a regular file").arg(path));
    // Without blocking all the same, in case a pipe has taken the file's place since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw IoError(QStringLiteral("cannot open %1: %2").arg(path, errnoText(errno)));
    const Descriptor descriptor{fd};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw IoError(QStringLiteral("cannot open %1: it is not a regular file").arg(path));

    WholeFile file;
    qint64 got = 0;
    // One byte past the bound tells a file that goes on from one that ends there.
    while (got <= limit) {
        const qint64 want = std::min<qint64>(limit + 1 - got, 64 * 1024);
        file.bytes.resize(got + want);
        const ssize_t n = ::read(fd, file.bytes.data() + got, size_t(want));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw IoError(QStringLiteral("cannot read %1: %2").arg(path, errnoText(errno)));
        if (n == 0)
            break;
        got += n;
    }
    file.bytes.resize(got);
    if (got > limit) {
        file.bytes.truncate(limit);
        const qsizetype lastEnd = std::max(file.bytes.lastIndexOf('\n'), file.bytes.lastIndexOf('\r'));
        file.bytes.truncate(lastEnd + 1);
        file.cut = true;
    }
    return file;
}

QString PosixFiles::replaceFile(const QString& path, const QByteArray& bytes) const {
    const QFileInfo old(path);
    if (old.exists() && !old.isWritable())
        return replaceUnwritableFile(old, bytes);

    // Where the folder refuses the new file, the save file writes into the
    // old one; its bytes are kept to be put back should that fail half-way.
    std::optional<QByteArray> oldBytes;
    if (old.exists() && !QFileInfo(old.canonicalPath()).isWritable()) {
        try {
            const WholeFile kept = readRegularFile(old.canonicalFilePath(), restorableBytes);
            if (!kept.cut)
                oldBytes = kept.bytes;
        } catch (const IoError&) {
        }
    }

    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // Unbuffered, so that every write reaches the file at once and a failing
    // one is seen by the save file itself: buffered, a write that fails only
    // when commit() flushes it is not noticed, and commit() renames the
    // empty new file over the old one (Qt 6.4).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // A link that leads nowhere the file can be made (into a missing
        // folder, or one that refuses new files) holds nothing to keep: it
        // goes, and the file is written anew in its place.
        if (old.isSymLink() && !old.exists() && ::unlink(QFile::encodeName(path).constData()) == 0)
            return replaceFile(path, bytes);
        return file.errorString();
    }
    QString failure;
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        failure = writeFailure(file, written, bytes.size());
        file.cancelWriting();
    }
    // Called after a failure too: it discards the new file, and a save file
    // that writes in place and is never committed removes the file at its end.
    const bool committed = file.commit();
    if (failure.isEmpty() && !committed)
        failure = file.errorString();
    if (failure.isEmpty())
        return {};

    if (oldBytes) {
        const QString target = old.canonicalFilePath();
        bool unchanged = false;
        try {
            unchanged = readRegularFile(target, restorableBytes).bytes == *oldBytes;
        } catch (const IoError&) {
        }
        if (!unchanged && !writeInPlace(target, *oldBytes))
            failure += QStringLiteral("; the old content could not be put back");
    }
    return failure;
}

std::unique_ptr<Files> createFiles() {
    return std::make_unique<PosixFiles>();
}

} // namespace platform
