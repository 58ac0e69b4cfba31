// The tray icon on a desktop without a tray: the user is told once, late
// enough for a tray host that starts after us, and never once a tray is there.
#include "platform/qt/QtStatusItem.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class NoTrayNotice : public testing::Test {
protected:
    static constexpr auto patience = 40ms;
    // Long enough for a late notice to show, short enough to keep the suite quick.
    static constexpr int settleMs = 250;

    bool trayThere = false;

    std::unique_ptr<platform::QtStatusItem> makeItem() {
        auto item = std::make_unique<platform::QtStatusItem>(patience, [this] { return trayThere; });
        auto image = std::make_shared<platform::StatusImage>();
        image->picture = QImage(16, 16, QImage::Format_ARGB32);
        image->picture.fill(Qt::red);
        image->size = QSize(16, 16);
        item->setImage(image);
        return item;
    }

    static QList<QMessageBox*> notices() {
        QList<QMessageBox*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->isVisible() && box->objectName() == QLatin1String("noTrayNotice"))
                found.append(box);
        return found;
    }

    void TearDown() override { qDeleteAll(notices()); }
};

TEST_F(NoTrayNotice, AppearsOnceAfterThePatienceRunsOut) {
    auto item = makeItem();
    EXPECT_FALSE(item->place());
    EXPECT_TRUE(notices().isEmpty()) << "a tray host starting just after us must get its chance";

    ASSERT_TRUE(QTest::qWaitFor([] { return !notices().isEmpty(); }, 2000));
    QMessageBox* box = notices().constFirst();
    EXPECT_FALSE(box->isModal()) << "the ringing dialog must stay usable behind the notice";
    EXPECT_TRUE(box->informativeText().contains(QLatin1String("gnome-shell-extension-appindicator")));

    // Placing again, or the user closing the box, brings no second one.
    box->close();
    EXPECT_FALSE(item->place());
    QTest::qWait(settleMs);
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(NoTrayNotice, StaysAwayWhenATrayStartsWithinThePatience) {
    auto item = makeItem();
    EXPECT_FALSE(item->place());
    trayThere = true;
    QTest::qWait(settleMs);
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(NoTrayNotice, StaysAwayOnceTheItemIsClosed) {
    auto item = makeItem();
    item->place();
    item->close();
    QTest::qWait(settleMs);
    EXPECT_TRUE(notices().isEmpty());
}

} // namespace
