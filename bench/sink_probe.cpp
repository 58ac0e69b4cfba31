// Finds on the wall clock when sound reaches a PulseAudio sink, from outside
// the program that plays it, by recording the sink's monitor.
//
//   sink_probe onset SINK FROM_MS TO_MS
//       Records SINK's monitor until the wall-clock moment TO_MS (ms since
//       the epoch) and prints the wall-clock moment, in ms with a decimal, of
//       the first sample at or after FROM_MS that is not silent, or "none".
//   sink_probe calibrate SINK CLICKS
//       Plays CLICKS clicks into SINK, each written at a known moment through
//       a stream that holds at most 2 ms ahead, while recording as above, and
//       prints for each how long after that moment the recording found it:
//       the recorder's own delay, plus at most those 2 ms.
//
// Each sample's moment is the wall-clock time its block of 1 ms came back
// from the server, less its place in the block. The sink renders in small
// blocks while a recording asks for 1 ms fragments, so the figure is close
// and its constant part is what `calibrate` measures.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr int chunkFrames = 44; // 1 ms
constexpr int silentBelow = 64; // about -54 dBFS

double wallMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

pa_simple* openStream(const std::string& device, pa_stream_direction_t direction, int bufferMs) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, rate, 1};
    pa_buffer_attr attr{};
    const auto bytes = uint32_t(rate * 2 * bufferMs / 1000);
    attr.maxlength = uint32_t(-1);
    attr.tlength = direction == PA_STREAM_PLAYBACK ? bytes : uint32_t(-1);
    attr.prebuf = direction == PA_STREAM_PLAYBACK ? uint32_t(chunkFrames * 2) : uint32_t(-1);
    attr.minreq = direction == PA_STREAM_PLAYBACK ? uint32_t(chunkFrames * 2) : uint32_t(-1);
    attr.fragsize = direction == PA_STREAM_RECORD ? uint32_t(chunkFrames * 2) : uint32_t(-1);
    int error = 0;
    pa_simple* stream =
        pa_simple_new(nullptr, "sink_probe", direction, device.c_str(), "probe", &spec, nullptr, &attr, &error);
    if (stream == nullptr) {
        std::fprintf(stderr, "sink_probe: cannot open %s: %s\n", device.c_str(), pa_strerror(error));
        std::exit(1);
    }
    return stream;
}

// Records until `toMs`; calls found(ms) for the first loud sample at or after
// each moment `nextFrom()` names, until it names a moment past `toMs`.
template <typename NextFrom, typename Found>
void record(const std::string& sink, double toMs, NextFrom nextFrom, Found found) {
    pa_simple* stream = openStream(sink + ".monitor", PA_STREAM_RECORD, 1);
    std::vector<int16_t> chunk(chunkFrames);
    double from = nextFrom();
    int error = 0;
    while (from <= toMs) {
        if (pa_simple_read(stream, chunk.data(), chunk.size() * 2, &error) < 0) {
            std::fprintf(stderr, "sink_probe: recording failed: %s\n", pa_strerror(error));
            std::exit(1);
        }
        const double end = wallMs();
        if (end > toMs + 50)
            break;
        for (int i = 0; i < chunkFrames; ++i) {
            const double at = end - double(chunkFrames - 1 - i) * 1000.0 / rate;
            if (at >= from && std::abs(int(chunk[std::size_t(i)])) >= silentBelow) {
                found(at);
                from = nextFrom();
                break;
            }
        }
    }
    pa_simple_free(stream);
}

int onset(const std::string& sink, double fromMs, double toMs) {
    bool asked = false;
    double seen = -1;
    record(
        sink, toMs,
        [&] {
            if (asked)
                return toMs + 1;
            asked = true;
            return fromMs;
        },
        [&](double at) { seen = at; });
    if (seen < 0)
        std::printf("none\n");
    else
        std::printf("%.1f\n", seen);
    return 0;
}

int calibrate(const std::string& sink, int clicks) {
    // Clicks at half past each second, starting two seconds from now.
    const double first = std::floor(wallMs() / 1000.0) * 1000.0 + 2500.0;
    std::vector<double> written(std::size_t(clicks), 0.0);
    std::atomic<int> done{0};
    std::thread player([&] {
        pa_simple* stream = openStream(sink, PA_STREAM_PLAYBACK, 2);
        std::vector<int16_t> silence(chunkFrames, 0), click(chunkFrames, 16000);
        int error = 0;
        for (int n = 0; n < clicks;) {
            const double due = first + 1000.0 * n;
            const bool now = wallMs() >= due;
            if (now)
                written[std::size_t(n)] = wallMs();
            const auto& chunk = now ? click : silence;
            if (pa_simple_write(stream, chunk.data(), chunk.size() * 2, &error) < 0) {
                std::fprintf(stderr, "sink_probe: playing failed: %s\n", pa_strerror(error));
                std::exit(1);
            }
            if (now)
                done = ++n;
        }
        pa_simple_drain(stream, &error);
        pa_simple_free(stream);
    });
    std::vector<double> heard;
    int n = 0;
    record(
        sink, first + 1000.0 * clicks, [&] { return n < clicks ? first + 1000.0 * n++ - 200.0 : 1e300; },
        [&](double at) { heard.push_back(at); });
    player.join();
    for (std::size_t i = 0; i < heard.size() && i < written.size(); ++i)
        std::printf("%.1f\n", heard[i] - written[i]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "onset" && argc == 5)
        return onset(argv[2], std::atof(argv[3]), std::atof(argv[4]));
    if (mode == "calibrate" && argc == 4)
        return calibrate(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: sink_probe onset SINK FROM_MS TO_MS | sink_probe calibrate SINK CLICKS\n");
    return 2;
}
