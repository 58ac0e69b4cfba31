#include "alarm/Timer1.h"
#include "core/App.h"
#include "core/Errors.h"
#include "core/RoutineTrace.h"
#include "statusmenu/PictureCache.h"

#include <array>

void App::App1Darkmode() {
    TW_ROUTINE_OF(App, App1Darkmode, "%void()");
    PictureCache& pics = pictures();
    // The five made together, as this runs every second: one allocation
    // rather than five. Each image object is new; the pixels are the cached ones.
    auto images = std::make_shared<std::array<platform::StatusImage, 5>>();
    (*images)[0].picture = pics.VuduvoWBlack();
    (*images)[1].picture = pics.VuduvoWGreen();
    (*images)[2].picture = pics.VuduvoWOrange();
    (*images)[3].picture = pics.VuduvoWRed();
    (*images)[4].picture = pics.VuduvoRBlack();
    const char* const names[] = {"VuduvoWBlack", "VuduvoWGreen", "VuduvoWOrange", "VuduvoWRed", "VuduvoRBlack"};
    for (std::size_t i = 0; i < images->size(); ++i) {
        if ((*images)[i].picture.isNull())
            throw NilObjectError(QStringLiteral("the picture %1 is missing").arg(QLatin1String(names[i])));
        // Meant to be seen at 20 x 20 points; the status item scales the
        // picture to the size each tray draws its icons at, in the picture's
        // own colours on light and dark panels alike.
        (*images)[i].size = QSize(20, 20);
    }
    const auto image = [&images](std::size_t i) { return platform::StatusImagePtr(images, &(*images)[i]); };
    wb = image(0);
    wg = image(1);
    wo = image(2);
    wr = image(3);
    wx = image(4);
}

platform::StatusImagePtr App::armedIcon(const ClockReading& now) const {
    // A minute ahead at the present offset: no second conversion each tick.
    const QTime ahead = now.localTimeOfDay(60 * 1000);
    return ahead.hour() == pHour && ahead.minute() == pMinute ? wo : wg;
}

void App::Event_AppearanceChanged() {
    TW_ROUTINE_OF(App, Event_AppearanceChanged, "%void()");
    // The icon keeps saying what it said, drawn from the rebuilt pictures: the
    // pictures are cached, so the one shown tells which of the five it is.
    const platform::StatusImagePtr before = si ? si->image() : nullptr;
    App1Darkmode();
    platform::StatusImagePtr shown = wb;
    if (timeralarm && timeralarm->enabled()) {
        shown = armedIcon(ClockReading::at(plat.clock->nowMs()));
    } else if (before) {
        for (const auto& image : {wb, wg, wo, wr, wx}) {
            if (image->picture.cacheKey() == before->picture.cacheKey())
                shown = image;
        }
    }
    setStatusImage(shown);
    // Re-setting the image makes the status item draw it afresh for the new appearance.
    si->setImage(si->image());
}
