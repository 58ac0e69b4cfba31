#include "alarm/Timer1.h"
#include "core/App.h"
#include "core/Errors.h"
#include "core/RoutineTrace.h"
#include "statusmenu/PictureCache.h"

namespace {

std::shared_ptr<platform::StatusImage> makeImage(const QImage& picture, const char* name) {
    if (picture.isNull())
        throw NilObjectError(QStringLiteral("the picture %1 is missing").arg(QLatin1String(name)));
    auto image = std::make_shared<platform::StatusImage>();
    image->picture = picture; // shares the cached pixels; only the small image object is new
    return image;
}

} // namespace

void App::App1Darkmode() {
    TW_ROUTINE_OF(App, App1Darkmode, "%void()");
    PictureCache& pics = pictures();
    auto black = makeImage(pics.VuduvoWBlack(), "VuduvoWBlack");
    wb = black;
    auto green = makeImage(pics.VuduvoWGreen(), "VuduvoWGreen");
    wg = green;
    auto orange = makeImage(pics.VuduvoWOrange(), "VuduvoWOrange");
    wo = orange;
    auto red = makeImage(pics.VuduvoWRed(), "VuduvoWRed");
    wr = red;
    auto ringing = makeImage(pics.VuduvoRBlack(), "VuduvoRBlack");
    wx = ringing;
    // Shown at 20 x 20 points whatever the pictures' own size; never template
    // images, so each keeps its colour on light and dark panels.
    for (auto* image : {black.get(), green.get(), orange.get(), red.get(), ringing.get()})
        image->size = QSize(20, 20);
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
