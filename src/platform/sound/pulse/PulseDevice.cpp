#include "platform/sound/pulse/PulseDevice.h"

#include "core/Names.h"
#include "platform/sound/PcmClip.h"
#include "platform/sound/Voice.h"
#include "platform/sound/pulse/PulseLibrary.h"

#include <algorithm>
#include <ctime>

namespace platform::pulse {

namespace {
constexpr pa_usec_t notRequested = PA_USEC_INVALID;
} // namespace

// One connection and its stream, with the main loop that serves them. The
// loop's thread runs the callbacks with the loop's lock held; every other
// use takes the lock.
struct PulseDevice::Session {
    Session(const PulseLibrary& library, sound::Voice& voice)
        : pa(library), voice(voice), frameBytes(sizeof(qint16) * std::size_t(voice.clip().channels())) {}

    const PulseLibrary& pa;
    sound::Voice& voice;
    const std::size_t frameBytes;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* startTimer = nullptr;
    pa_time_event* deadline = nullptr;

    // Under the lock.
    enum class Phase { Opening, Ready, Failed } phase = Phase::Opening;
    bool connected = false; // the connection was made: a failure after it is not a missing server
    int error = PA_OK;
    bool timedOut = false;
    pa_usec_t startAt = notRequested; // on the main loop's clock; 0: at once
    bool uncorked = false;
    // The sink the stream plays on, as its last description said.
    uint32_t sink = PA_INVALID_INDEX;
    bool muted = false;
    bool suspended = false;
    bool sinkKnown = false;  // a description of the stream's sink has come
    int sinkQueries = 0;     // descriptions asked for
    int sinkReplies = 0;     // answers to them, in the order asked
    int queryAfterStart = 0; // the first asked after the stream was started

    bool begin();
    void end();
    void connectStream();
    void fail(int code);
    void applyStart();
    void uncork();
    void freeTimer(pa_time_event*& timer);
    void querySink();

    static void contextChanged(pa_context* context, void* data);
    static void sinkChanged(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* data);
    static void sinkDescribed(pa_context* context, const pa_sink_info* info, int eol, void* data);
    static void streamMoved(pa_stream* stream, void* data);
    static void streamChanged(pa_stream* stream, void* data);
    static void writable(pa_stream* stream, std::size_t bytes, void* data);
    static void startTime(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data);
    static void deadlineTime(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data);
};

// Sets up the connection before the loop's thread runs, so no lock is needed yet.
bool PulseDevice::Session::begin() {
    loop = pa.pa_threaded_mainloop_new();
    if (loop == nullptr)
        return false;
    pa_proplist* properties = pa.pa_proplist_new();
    if (properties == nullptr)
        return false;
    pa.pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, names::productName);
    pa.pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, names::appId);
    pa.pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, names::appId);
    context = pa.pa_context_new_with_proplist(pa.pa_threaded_mainloop_get_api(loop), names::productName, properties);
    pa.pa_proplist_free(properties);
    if (context == nullptr)
        return false;
    pa.pa_context_set_state_callback(context, contextChanged, this);
    // The server any PulseAudio client would find (PULSE_SERVER, the X
    // display's property, client.conf, the user's runtime folder). Never one
    // started for us: an alarm clock that spawns a sound server would leave
    // it running after the ring, and the retry finds one that starts later.
    if (pa.pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        phase = Phase::Failed;
        error = pa.pa_context_errno(context);
        return false;
    }
    // A server that accepts the connection and never answers (hung, or
    // stopped in a debugger) would keep the stream opening for ever.
    deadline = pa.pa_context_rttime_new(context, pa.pa_rtclock_now() + pa_usec_t(answerMs) * 1000, deadlineTime, this);
    return pa.pa_threaded_mainloop_start(loop) >= 0;
}

void PulseDevice::Session::end() {
    if (loop == nullptr)
        return;
    pa.pa_threaded_mainloop_lock(loop);
    freeTimer(startTimer);
    freeTimer(deadline);
    if (stream) {
        pa.pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa.pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa.pa_stream_set_moved_callback(stream, nullptr, nullptr);
        pa.pa_stream_disconnect(stream);
        pa.pa_stream_unref(stream);
        stream = nullptr;
    }
    if (context) {
        pa.pa_context_set_state_callback(context, nullptr, nullptr);
        pa.pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa.pa_context_disconnect(context);
        pa.pa_context_unref(context);
        context = nullptr;
    }
    pa.pa_threaded_mainloop_unlock(loop);
    // Returns once the loop's thread has ended: nothing pulls the voice any more.
    pa.pa_threaded_mainloop_stop(loop);
    pa.pa_threaded_mainloop_free(loop);
    loop = nullptr;
}

void PulseDevice::Session::freeTimer(pa_time_event*& timer) {
    if (timer)
        pa.pa_threaded_mainloop_get_api(loop)->time_free(timer);
    timer = nullptr;
}

void PulseDevice::Session::fail(int code) {
    if (phase == Phase::Failed)
        return;
    phase = Phase::Failed;
    error = code;
}

void PulseDevice::Session::connectStream() {
    const sound::PcmClip& clip = voice.clip();
    const pa_sample_spec spec{PA_SAMPLE_S16NE, uint32_t(clip.rate()), uint8_t(clip.channels())};
    pa_proplist* properties = pa.pa_proplist_new();
    if (properties == nullptr)
        return fail(PA_ERR_INTERNAL);
    pa.pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Alarm sound");
    stream = pa.pa_stream_new_with_proplist(context, "Alarm sound", &spec, nullptr, properties);
    pa.pa_proplist_free(properties);
    if (stream == nullptr)
        return fail(pa.pa_context_errno(context));
    pa.pa_stream_set_state_callback(stream, streamChanged, this);
    pa.pa_stream_set_write_callback(stream, writable, this);
    pa.pa_stream_set_moved_callback(stream, streamMoved, this);

    const auto bytesFor = [&](int ms) {
        return uint32_t(std::size_t(clip.rate()) * frameBytes * std::size_t(ms) / 1000);
    };
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = bytesFor(bufferMs);
    // Played as soon as a little is there, here and again after the buffer
    // ran dry on a busy desktop.
    buffer.prebuf = std::max<uint32_t>(uint32_t(frameBytes), bytesFor(10));
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);
    // Corked unless asked to start already: it fills while corked, and
    // starts at once when uncorked.
    uncorked = startAt == 0;
    const pa_stream_flags_t flags = uncorked ? PA_STREAM_NOFLAGS : PA_STREAM_START_CORKED;
    if (pa.pa_stream_connect_playback(stream, nullptr, &buffer, flags, nullptr, nullptr) < 0)
        fail(pa.pa_context_errno(context));
}

void PulseDevice::Session::applyStart() {
    if (phase != Phase::Ready || uncorked || startAt == notRequested)
        return;
    if (startAt == 0 || startAt <= pa.pa_rtclock_now())
        return uncork();
    freeTimer(startTimer);
    startTimer = pa.pa_context_rttime_new(context, startAt, startTime, this);
    if (startTimer == nullptr)
        uncork();
}

void PulseDevice::Session::uncork() {
    if (uncorked || stream == nullptr)
        return;
    uncorked = true;
    if (pa_operation* operation = pa.pa_stream_cork(stream, 0, nullptr, nullptr))
        pa.pa_operation_unref(operation);
    // A sink suspended while idle wakes up for the started stream; only an
    // answer given after the start tells whether it stayed suspended.
    querySink();
    queryAfterStart = sinkQueries;
}

void PulseDevice::Session::querySink() {
    if (sink == PA_INVALID_INDEX)
        return;
    if (pa_operation* operation = pa.pa_context_get_sink_info_by_index(context, sink, sinkDescribed, this)) {
        ++sinkQueries;
        pa.pa_operation_unref(operation);
    }
}

void PulseDevice::Session::sinkDescribed(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto* session = static_cast<Session*>(data);
    if (eol != 0) {
        ++session->sinkReplies;
        return;
    }
    if (info == nullptr || info->index != session->sink)
        return;
    session->muted = info->mute != 0;
    session->suspended = info->state == PA_SINK_SUSPENDED;
    session->sinkKnown = true;
}

void PulseDevice::Session::sinkChanged(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* data) {
    auto* session = static_cast<Session*>(data);
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK && index == session->sink &&
        (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE)
        session->querySink();
}

void PulseDevice::Session::streamMoved(pa_stream* stream, void* data) {
    auto* session = static_cast<Session*>(data);
    session->sink = session->pa.pa_stream_get_device_index(stream);
    session->querySink();
}

void PulseDevice::Session::contextChanged(pa_context* context, void* data) {
    auto* session = static_cast<Session*>(data);
    switch (session->pa.pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        session->connected = true;
        // Mute and suspension of the stream's sink are told as they change.
        session->pa.pa_context_set_subscribe_callback(context, sinkChanged, session);
        if (pa_operation* operation =
                session->pa.pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr))
            session->pa.pa_operation_unref(operation);
        session->connectStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        session->fail(session->pa.pa_context_errno(context));
        break;
    default:
        break;
    }
}

void PulseDevice::Session::streamChanged(pa_stream* stream, void* data) {
    auto* session = static_cast<Session*>(data);
    switch (session->pa.pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        session->phase = Phase::Ready;
        session->sink = session->pa.pa_stream_get_device_index(stream);
        session->querySink();
        session->applyStart();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        session->fail(session->pa.pa_context_errno(session->context));
        break;
    default:
        break;
    }
}

void PulseDevice::Session::writable(pa_stream* stream, std::size_t bytes, void* data) {
    auto* session = static_cast<Session*>(data);
    const PulseLibrary& pa = session->pa;
    while (bytes >= session->frameBytes) {
        void* buffer = nullptr;
        std::size_t size = bytes;
        if (pa.pa_stream_begin_write(stream, &buffer, &size) < 0 || buffer == nullptr)
            return;
        size = std::min(size, bytes);
        size -= size % session->frameBytes;
        if (size == 0) {
            pa.pa_stream_cancel_write(stream);
            return;
        }
        session->voice.render(static_cast<qint16*>(buffer), size / sizeof(qint16));
        if (pa.pa_stream_write(stream, buffer, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= size;
    }
}

void PulseDevice::Session::startTime(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
    static_cast<Session*>(data)->uncork();
}

void PulseDevice::Session::deadlineTime(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
    auto* session = static_cast<Session*>(data);
    if (session->phase != Phase::Opening)
        return;
    session->timedOut = true;
    session->fail(PA_ERR_TIMEOUT);
}

PulseDevice::PulseDevice() = default;

PulseDevice::~PulseDevice() {
    close();
}

void PulseDevice::open(sound::Voice& voice) {
    begin(voice, true);
}

void PulseDevice::openPaused(sound::Voice& voice) {
    begin(voice, false);
}

void PulseDevice::begin(sound::Voice& voice, bool startNow) {
    close();
    const PulseLibrary* library = PulseLibrary::get();
    if (library == nullptr) {
        why = QStringLiteral("PulseAudio's client library (libpulse.so.0) is not installed");
        absent = true;
        failedAtOnce = true;
        return;
    }
    session = std::make_unique<Session>(*library, voice);
    if (startNow)
        session->startAt = 0;
    if (!session->begin() && session->phase != Session::Phase::Failed) {
        session->phase = Session::Phase::Failed;
        session->error = PA_ERR_INTERNAL;
    }
}

void PulseDevice::startAt(qint64 dueMs) {
    if (!session || session->loop == nullptr)
        return;
    // The wall clock's moment on the main loop's clock, both read now.
    timespec wall{};
    ::clock_gettime(CLOCK_REALTIME, &wall);
    const pa_usec_t now = session->pa.pa_rtclock_now();
    const qint64 aheadUs = dueMs * 1000 - (qint64(wall.tv_sec) * 1000000 + wall.tv_nsec / 1000);
    const pa_usec_t at = aheadUs > 0 ? now + pa_usec_t(aheadUs) : 0;
    session->pa.pa_threaded_mainloop_lock(session->loop);
    if (!session->uncorked) {
        session->startAt = at;
        session->applyStart();
    }
    session->pa.pa_threaded_mainloop_unlock(session->loop);
}

void PulseDevice::start() {
    if (!session || session->loop == nullptr)
        return;
    session->pa.pa_threaded_mainloop_lock(session->loop);
    if (!session->uncorked) {
        session->startAt = 0;
        session->applyStart();
    }
    session->pa.pa_threaded_mainloop_unlock(session->loop);
}

OutputState PulseDevice::state() {
    if (failedAtOnce)
        return OutputState::NoOutput;
    if (!session)
        return OutputState::Opening;
    Session& s = *session;
    // A loop that never ran has no thread to race with.
    const bool locked = s.loop != nullptr && s.context != nullptr;
    if (locked)
        s.pa.pa_threaded_mainloop_lock(s.loop);
    const Session::Phase phase = s.loop == nullptr ? Session::Phase::Failed : s.phase;
    const bool connected = s.connected;
    const bool timedOut = s.timedOut;
    const int error = s.error;
    const bool sinkKnown = s.sinkKnown;
    const bool muted = s.muted;
    const bool suspended = s.suspended && s.uncorked && s.sinkReplies >= s.queryAfterStart;
    if (locked)
        s.pa.pa_threaded_mainloop_unlock(s.loop);

    switch (phase) {
    case Session::Phase::Opening:
        return OutputState::Opening;
    case Session::Phase::Ready:
        if (!sinkKnown)
            return OutputState::Opening;
        if (muted)
            return OutputState::Muted;
        return suspended ? OutputState::Suspended : OutputState::Playing;
    case Session::Phase::Failed:
        break;
    }
    if (timedOut)
        why = QStringLiteral("the sound server did not answer within %1 ms").arg(answerMs);
    else if (connected && error == PA_ERR_NOENTITY)
        why = QStringLiteral("the sound server has no output device");
    else if (s.loop == nullptr || s.context == nullptr)
        why = QStringLiteral("PulseAudio: cannot make a connection");
    else
        why = QStringLiteral("PulseAudio: ") + QString::fromUtf8(s.pa.pa_strerror(error));
    // Only a server that could not be reached at all lets another way to the sound card be tried.
    absent = !connected && !timedOut;
    return OutputState::NoOutput;
}

void PulseDevice::close() {
    failedAtOnce = false;
    if (!session)
        return;
    session->end();
    session.reset();
}

} // namespace platform::pulse
