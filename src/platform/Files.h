#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A small file read whole, up to a bound.
struct WholeFile {
    QByteArray bytes;
    // The file went on past the bound: `bytes` ends at the last line end
    // within it, so that no line is seen cut in two.
    bool cut = false;
};

// The files the program reads and writes (its preferences), as the operating
// system gives them.
class Files {
public:
    virtual ~Files() = default;

    // Whether anything (a file, a folder, a link that leads somewhere) is at `path`.
    virtual bool exists(const QString& path) const = 0;
    // Makes the folder that is to hold the file at `path`, with any folders
    // above it that are missing; true when it is there afterwards.
    virtual bool makeFolderFor(const QString& path) const = 0;
    // Removes the file at `path`; true when it was there and is gone.
    virtual bool remove(const QString& path) const = 0;

    // Reads the regular file at `path` (links followed), at most `limit` bytes.
    // Anything else there (a folder, a named pipe, a device, a socket) is refused
    // before it is opened, and the file is opened so that it cannot block, so a
    // path that leads to a pipe or an endless device never hangs or floods the
    // program. Throws IoError when the path is no regular file or cannot be read.
    virtual WholeFile readRegularFile(const QString& path, qint64 limit) const = 0;

    // Replaces the file at `path` (links followed) by `bytes`. Afterwards it holds
    // the complete new bytes or, when that cannot be done, its old bytes unchanged;
    // returns an empty text on success and otherwise why not.
    //
    // The new file is written beside the old one and renamed over it. Where the
    // folder allows no new file but the file itself may be written, it is
    // rewritten in place, and its old bytes are put back should that fail. A file
    // that may not be written, in a folder that allows new files, is replaced all
    // the same, as deleting it and writing it anew would.
    //
    // A link to a file that may be written stays a link, and the file behind it
    // is written as above. A link to a file that may not be written, and a link
    // that leads nowhere the file can be made, are replaced by a regular file,
    // again as deleting the link and writing the file anew would; the file behind
    // such a link is left as it is (unless the link's own folder allows no new
    // file: then the file behind it is replaced in its folder, as without a link).
    virtual QString replaceFile(const QString& path, const QByteArray& bytes) const = 0;
};

} // namespace platform
