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
    // How often a picture's resource has been opened, for tests.
    int opens(Picture which) const { return slots[which].opens; }

    // Pixel size the pictures are drawn at (by the build, see CMakeLists.txt):
    // sharp in the largest place they are shown.
    static constexpr int renderSize = 128;

private:
    struct Slot {
        bool ran = false;
        QImage cached;
        int opens = 0;
    };
    const platform::Environment* environment;
    std::array<Slot, Count> slots;
};
