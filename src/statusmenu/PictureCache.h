#pragma once

#include <QImage>
#include <QString>

#include <array>

namespace platform {
class Environment;
}

// The five pictures, each opened from the resources at its first use and then
// kept for the rest of the run. A picture that could not be opened is tried
// again at its next use.
class PictureCache {
public:
    enum Picture { BlackIdle, Red, Orange, Green, BlackRinging, Count };

    explicit PictureCache(const platform::Environment* environment = nullptr) : environment(environment) {}

    QImage VuduvoWBlack() { return picture(BlackIdle); }
    QImage VuduvoWRed() { return picture(Red); }
    QImage VuduvoWOrange() { return picture(Orange); }
    QImage VuduvoWGreen() { return picture(Green); }
    QImage VuduvoRBlack() { return picture(BlackRinging); }

    QImage picture(Picture which);

    // Pixel size the pictures are drawn at (by the build, see CMakeLists.txt):
    // sharp in the largest place they are shown.
    static constexpr int renderSize = 128;

private:
    const platform::Environment* environment;
    std::array<QImage, Count> cached;
};
