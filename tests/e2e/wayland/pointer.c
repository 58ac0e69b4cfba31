/*
 * A pointer for a headless sway session, driven by the end-to-end tests.
 *
 *   pointer WIDTH HEIGHT < commands
 *
 * Creates one virtual pointer on the compositor's seat and keeps it for as
 * long as its input stays open (a pointer that comes and goes would make the
 * seat forget where it was). Reads one command a line and answers each with
 * "done <command>" once the compositor has taken it:
 *
 *   move X Y     to the point X,Y of the WIDTH x HEIGHT output
 *   click B      press and release button B (272 left, 273 right)
 *
 * Built from source by the tests (wayland-scanner, gcc); see
 * tests/e2e/lib/session.sh.
 */
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "input_lines.h"
#include "virtual-pointer-client.h"

static struct wl_display* display;
static struct zwlr_virtual_pointer_manager_v1* manager;
static struct wl_seat* seat;
static struct zwlr_virtual_pointer_v1* pointer;
static unsigned width, height;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static uint32_t now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

static int run(const char* line) {
    unsigned x = 0, y = 0, button = 0;
    if (sscanf(line, "move %u %u", &x, &y) == 2 && x < width && y < height) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (sscanf(line, "click %u", &button) == 1) {
        zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        // A press and release in the same instant reads as no click to some toolkits.
        input_pause_ms(50);
        zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else {
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    if (sscanf(argv[1], "%u", &width) != 1 || sscanf(argv[2], "%u", &height) != 1 || !width || !height) {
        fprintf(stderr, "%s: WIDTH and HEIGHT are positive numbers\n", argv[0]);
        return 2;
    }
    display = input_connect(argv[0], global);
    if (!display)
        return 1;
    if (!manager) {
        fprintf(stderr, "%s: the compositor offers no virtual pointers\n", argv[0]);
        return 1;
    }
    pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    const int status = input_serve(argv[0], display, run);
    if (status != 0)
        return status;
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
