#include "core/Application.h"
#include "core/PixelImage.h"

#include <QDir>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <map>

namespace {

// The program's icon, one picture per size, each read only when something
// draws the icon at that size: most of the day the program shows no window
// at all, and the four pictures would be some ninety kilobytes of pixels
// made at every start for nothing.
class PixelIconEngine final : public QIconEngine {
public:
    explicit PixelIconEngine(std::map<int, QString> pictures) : pictures(std::move(pictures)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::max(size.width(), size.height());
        if (pictures.empty() || side <= 0)
            return {};
        // The smallest picture at least as large, else the largest there is.
        auto best = pictures.lower_bound(side);
        if (best == pictures.end())
            best = std::prev(pictures.end());
        QPixmap& made = read[best->first];
        if (made.isNull())
            made = QPixmap::fromImage(pixelimage::read(best->second));
        if (made.isNull() || made.size() == size)
            return made;
        return made.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        painter->drawPixmap(rect, drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const auto& [side, path] : pictures)
            sizes << QSize(side, side);
        return sizes;
    }

    QIconEngine* clone() const override { return new PixelIconEngine(*this); }
    QString key() const override { return QStringLiteral("tockwell-pixels"); }
    bool isNull() override { return pictures.empty(); }

private:
    std::map<int, QString> pictures; // side in pixels -> resource
    std::map<int, QPixmap> read;
};

} // namespace

// The program's icon as the build drew it, one picture per size
// (tockwell-16.pixels and so on).
QIcon Application::programIcon() {
    const QDir folder(QStringLiteral(":/icons"));
    const QLatin1String prefix("tockwell-"), suffix(".pixels");
    std::map<int, QString> pictures;
    // Picked by hand: a name filter is a wildcard pattern, which costs half a
    // megabyte of regular-expression engine at every start.
    for (const QString& name : folder.entryList(QDir::Files, QDir::NoSort)) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        bool ok = false;
        const int side =
            QStringView(name).sliced(prefix.size(), name.size() - prefix.size() - suffix.size()).toInt(&ok);
        if (ok && side > 0)
            pictures[side] = folder.filePath(name);
    }
    return QIcon(new PixelIconEngine(std::move(pictures)));
}
