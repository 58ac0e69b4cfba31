#pragma once

#include "platform/Files.h"

namespace platform {

// Files on a POSIX file system: opened without blocking, replaced by a rename
// where the folder allows, as Files describes.
class PosixFiles final : public Files {
public:
    bool exists(const QString& path) const override;
    bool makeFolderFor(const QString& path) const override;
    bool remove(const QString& path) const override;
    WholeFile readRegularFile(const QString& path, qint64 limit) const override;
    QString replaceFile(const QString& path, const QByteArray& bytes) const override;
};

} // namespace platform
