#include "platform/linux/PulseServer.h"

#include "platform/OsSpecific.h"

#include <QDeadlineTimer>

#include <dlfcn.h>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

namespace platform::sdl {

namespace {

// One connection, made and dropped within the check, on a main loop of its
// own that runs only while the check waits for it.
struct Connection {
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = nullptr;

    Connection() {
        if (loop)
            context = pa_context_new(pa_mainloop_get_api(loop), "Tockwell");
    }
    ~Connection() {
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop)
            pa_mainloop_free(loop);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString error() const { return QString::fromUtf8(pa_strerror(pa_context_errno(context))); }

    // Runs the loop until `done` or the deadline; false at the deadline or when the loop fails.
    template <typename Done> bool runUntil(const QDeadlineTimer& deadline, Done done) {
        while (!done()) {
            const qint64 leftMs = deadline.remainingTime();
            if (leftMs <= 0)
                return false;
            if (pa_mainloop_prepare(loop, int(leftMs * 1000)) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                return false;
        }
        return true;
    }
};

struct ServerInfo {
    bool answered = false;
    bool sink = false;
    bool source = false;
};

void takeServerInfo(pa_context*, const pa_server_info* info, void* data) {
    auto* result = static_cast<ServerInfo*>(data);
    result->answered = true;
    if (info) {
        result->sink = info->default_sink_name != nullptr;
        result->source = info->default_source_name != nullptr;
    }
}

ServerCheck unanswered() {
    return {ServerCheck::Result::Unusable,
            QStringLiteral("the sound server did not answer within %1 ms").arg(PulseServer::answerMs)};
}

} // namespace

ServerCheck PulseServer::check() {
    Connection connection;
    if (!connection.context)
        return {ServerCheck::Result::Absent, QStringLiteral("PulseAudio: cannot make a connection")};
    // The server SDL would find: the same lookup (PULSE_SERVER, the X
    // display's property, client.conf, the user's runtime folder), and
    // starting one where the configuration says so, as SDL's own connection does.
    if (pa_context_connect(connection.context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return {ServerCheck::Result::Absent, QStringLiteral("PulseAudio: ") + connection.error()};

    const QDeadlineTimer deadline(answerMs);
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
    const bool settled = connection.runUntil(deadline, [&] {
        state = pa_context_get_state(connection.context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (state != PA_CONTEXT_READY) {
        if (!settled && PA_CONTEXT_IS_GOOD(state))
            return unanswered();
        return {ServerCheck::Result::Absent, QStringLiteral("PulseAudio: ") + connection.error()};
    }

    ServerInfo info;
    pa_operation* asking = pa_context_get_server_info(connection.context, takeServerInfo, &info);
    if (!asking)
        return {ServerCheck::Result::Unusable, QStringLiteral("PulseAudio: ") + connection.error()};
    connection.runUntil(deadline,
                        [&] { return info.answered || pa_context_get_state(connection.context) != PA_CONTEXT_READY; });
    if (!info.answered)
        pa_operation_cancel(asking);
    pa_operation_unref(asking);

    if (!info.answered) {
        if (pa_context_get_state(connection.context) != PA_CONTEXT_READY)
            return {ServerCheck::Result::Absent, QStringLiteral("PulseAudio: ") + connection.error()};
        return unanswered();
    }
    // SDL takes both names; a server without a sink has neither.
    if (!info.sink || !info.source)
        return {ServerCheck::Result::Unusable, QStringLiteral("the sound server has no output device")};
    return {ServerCheck::Result::Ready, {}};
}

} // namespace platform::sdl

namespace platform {

std::unique_ptr<sdl::SoundServer> createSoundServer() {
    return std::make_unique<sdl::PulseServer>();
}

namespace {
void ignoreAlsaComplaint(const char*, int, const char*, int, const char*, ...) {}
} // namespace

void silenceSoundLibraryComplaints() {
    static bool silenced = false;
    if (silenced)
        return;
    silenced = true;
    // SDL loads ALSA only when it tries it, by the same name, so this is the
    // library it will use; it stays loaded. Not linked: most rings never need it.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignoreAlsaComplaint);
}

} // namespace platform
