/*
 * A pointer and keyboard for a headless KWin session, driven by the
 * end-to-end tests through KWin's own fake-input protocol (the path its
 * remote-input and accessibility tools take).
 *
 *   fake_input < commands
 *
 * Reads one command a line and answers each with "done <command>" once the
 * compositor has taken it:
 *
 *   move X Y     to the point X,Y of the desktop
 *   click B      press and release button B (272 left, 273 right)
 *   key K        press and release the key with the evdev code K (28 Return)
 *
 * KWin lets a client use the protocol only once it has asked
 * (authenticate) and KWin allows it: KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 in
 * the test session. Built from source by the tests (wayland-scanner, gcc);
 * see tests/e2e/lib/kde.sh.
 */
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client.h"
#include "input_lines.h"

static struct wl_display* display;
static struct org_kde_kwin_fake_input* fake;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static int run(const char* line) {
    unsigned x = 0, y = 0, code = 0;
    if (sscanf(line, "move %u %u", &x, &y) == 2) {
        org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_int((int)x), wl_fixed_from_int((int)y));
    } else if (sscanf(line, "click %u", &code) == 1) {
        org_kde_kwin_fake_input_button(fake, code, WL_POINTER_BUTTON_STATE_PRESSED);
        wl_display_roundtrip(display);
        // A press and release in the same instant reads as no click to some toolkits.
        input_pause_ms(50);
        org_kde_kwin_fake_input_button(fake, code, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (sscanf(line, "key %u", &code) == 1) {
        org_kde_kwin_fake_input_keyboard_key(fake, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        wl_display_roundtrip(display);
        input_pause_ms(30);
        org_kde_kwin_fake_input_keyboard_key(fake, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else {
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    (void)argc;
    display = input_connect(argv[0], global);
    if (!display)
        return 1;
    if (!fake) {
        fprintf(stderr, "%s: the compositor offers no fake input (version 4)\n", argv[0]);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "tockwell tests", "drives the program under test");
    wl_display_roundtrip(display);
    const int status = input_serve(argv[0], display, run);
    wl_display_disconnect(display);
    return status;
}
