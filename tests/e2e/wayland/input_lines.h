/*
 * What the tests' small Wayland input clients (pointer.c, fake_input.c)
 * share: connecting and binding the globals they need, and the loop that
 * reads one command a line and answers "done <command>" once the compositor
 * has taken it, or "unknown <command>".
 */
#pragma once

#include <stdio.h>
#include <time.h>
#include <wayland-client.h>

static void input_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

// The display with the registry's globals announced to `on_global`, or NULL
// (said on standard error) when there is no compositor.
static struct wl_display* input_connect(const char* program, void (*on_global)(void*, struct wl_registry*, uint32_t,
                                                                               const char*, uint32_t)) {
    static struct wl_registry_listener listener;
    listener.global = on_global;
    listener.global_remove = input_global_remove;
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "%s: no Wayland display\n", program);
        return NULL;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &listener, NULL);
    wl_display_roundtrip(display);
    return display;
}

static void input_pause_ms(long ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

// Hands each line of standard input to `run`, which is true when it knew the
// command; answers each after a round trip. The exit status: 0 at the end
// of the input, 1 when the compositor went away.
static int input_serve(const char* program, struct wl_display* display, int (*run)(const char* line)) {
    setvbuf(stdout, NULL, _IOLBF, 0);
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        if (!run(line)) {
            printf("unknown %s", line);
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "%s: the compositor went away\n", program);
            return 1;
        }
        printf("done %s", line);
    }
    return 0;
}
