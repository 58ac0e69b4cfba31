/*
 * Sets the environment before the Application is built, then runs every gtest case inside that one
 * application.
 */
#include "core/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Real widgets, no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
