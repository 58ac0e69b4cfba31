/*
 * Lists the libpulse functions the sound output calls, and turns that list into a struct of
 * function pointers filled at run time. The function-list macro takes a macro F and applies it to
 * each name. Here it declares one pointer member per name, and PulseLibrary.cpp applies it again
 * to resolve each member by its stringized name. Callers call through get()'s result, as
 * pa.pa_stream_write(...), never ::pa_stream_write directly, because a direct call would need
 * libpulse at link time. A null from get() means none of the pointers may be used.
 */
#pragma once

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

namespace platform::pulse {

// The functions of libpulse the sound output uses.
#define TOCKWELL_PULSE_FUNCTIONS(F)                                                                                    \
    F(pa_threaded_mainloop_new)                                                                                        \
    F(pa_threaded_mainloop_free)                                                                                       \
    F(pa_threaded_mainloop_start)                                                                                      \
    F(pa_threaded_mainloop_stop)                                                                                       \
    F(pa_threaded_mainloop_lock)                                                                                       \
    F(pa_threaded_mainloop_unlock)                                                                                     \
    F(pa_threaded_mainloop_wait)                                                                                       \
    F(pa_threaded_mainloop_signal)                                                                                     \
    F(pa_threaded_mainloop_get_api)                                                                                    \
    F(pa_proplist_new)                                                                                                 \
    F(pa_proplist_free)                                                                                                \
    F(pa_proplist_sets)                                                                                                \
    F(pa_context_new_with_proplist)                                                                                    \
    F(pa_context_unref)                                                                                                \
    F(pa_context_connect)                                                                                              \
    F(pa_context_disconnect)                                                                                           \
    F(pa_context_set_state_callback)                                                                                   \
    F(pa_context_get_state)                                                                                            \
    F(pa_context_errno)                                                                                                \
    F(pa_context_rttime_new)                                                                                           \
    F(pa_context_set_subscribe_callback)                                                                               \
    F(pa_context_subscribe)                                                                                            \
    F(pa_context_get_sink_info_by_index)                                                                               \
    F(pa_stream_new_with_proplist)                                                                                     \
    F(pa_stream_unref)                                                                                                 \
    F(pa_stream_connect_playback)                                                                                      \
    F(pa_stream_disconnect)                                                                                            \
    F(pa_stream_set_state_callback)                                                                                    \
    F(pa_stream_set_write_callback)                                                                                    \
    F(pa_stream_get_state)                                                                                             \
    F(pa_stream_get_device_index)                                                                                      \
    F(pa_stream_set_moved_callback)                                                                                    \
    F(pa_stream_begin_write)                                                                                           \
    F(pa_stream_cancel_write)                                                                                          \
    F(pa_stream_write)                                                                                                 \
    F(pa_stream_cork)                                                                                                  \
    F(pa_operation_unref)                                                                                              \
    F(pa_strerror)                                                                                                     \
    F(pa_rtclock_now)

// libpulse, the client library of PulseAudio and of PipeWire's PulseAudio
// service, loaded at its first use and not linked: it brings some twenty
// libraries along (sound file codecs among them) that an alarm clock has no
// use for until it rings.
struct PulseLibrary {
// Each member's type is taken from libpulse's own declaration in the headers above, so the
// compiler checks every call through it. decltype does not evaluate &::name, so this creates no
// link-time reference to the library. Each pointer starts null until get() resolves it.
#define TOCKWELL_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    // To use another libpulse function, add it to the list only: the same list declares the
    // pointer here and resolves it in get(), so the two cannot drift apart. The header that
    // declares the function must be among the includes for decltype to find it.
    TOCKWELL_PULSE_FUNCTIONS(TOCKWELL_PULSE_POINTER)
#undef TOCKWELL_PULSE_POINTER

    // The library, loaded at the first call and kept for the rest of the run;
    // null when it is not installed or lacks a function.
    static const PulseLibrary* get();
};

} // namespace platform::pulse
