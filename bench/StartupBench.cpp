// Start-up: the program from its launch until its window is mapped, and until its first
// frame is on the screen, beside the floor: a minimal window of the same host
// (bench/startup/MinimalWindow.cpp) launched the same way. Both run on a private Xvfb with
// private home and cache folders; without Xvfb the row reports an error.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// A pixel of an empty pale green cell, which the first frame paints (cell 2's centre), and
// the colour the minimal window paints everywhere: blue, green, red as the screen holds it.
constexpr int ProbeX = 180;
constexpr int ProbeY = 80;
constexpr std::uint8_t Probe[3] = {0xE1, 0xFF, 0xE1};
constexpr int TimeoutMs = 10000;

// A private X server and folders for the run, and the environment the programs get.
class TStage {
public:
    TStage() {
        char pattern[] = "/tmp/picolam-startup-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        FFolder = pattern;
        for (const char* sub : {"home", "cache", "config", "runtime"})
            mkdir((FFolder + "/" + sub).c_str(), 0700);
        StartServer();
        if (FDisplay.empty())
            return;
        FConnection = xcb_connect(FDisplay.c_str(), nullptr);
        if (xcb_connection_has_error(FConnection) != 0)
            return;
        // Every top-level window's map reaches us; nothing else runs on this server.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        FRoot = screen->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(FConnection);
        BuildEnvironment();
        FReady = true;
    }
    ~TStage() {
        if (FConnection != nullptr)
            xcb_disconnect(FConnection);
        if (FServer > 0) {
            kill(FServer, SIGTERM);
            waitpid(FServer, nullptr, 0);
        }
        if (!FFolder.empty())
            std::filesystem::remove_all(FFolder);
    }
    TStage(const TStage&) = delete;
    TStage& operator=(const TStage&) = delete;

    bool Ready() const { return FReady; }

    // Launches Program and returns the seconds until its window was mapped and until its
    // first frame showed the probe colour; negative when it did not happen in time.
    std::pair<double, double> Launch(const char* Program) {
        std::vector<char*> env;
        for (std::string& e : FEnvironment)
            env.push_back(e.data());
        env.push_back(nullptr);
        char* argv[] = {const_cast<char*>(Program), nullptr};
        const TClock::time_point start = TClock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, Program, nullptr, nullptr, argv, env.data()) != 0)
            return {-1, -1};
        auto since = [&] {
            return std::chrono::duration<double>(TClock::now() - start).count();
        };
        double mapped = -1;
        double shown = -1;
        xcb_window_t window = 0;
        const TClock::time_point deadline = start + std::chrono::milliseconds(TimeoutMs);
        while (window == 0 && TClock::now() < deadline) {
            xcb_generic_event_t* event = NextEvent(deadline);
            if (event == nullptr)
                continue;
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->override_redirect == 0) {
                    window = map->window;
                    mapped = since();
                }
            }
            std::free(event);
        }
        while (window != 0 && shown < 0 && TClock::now() < deadline) {
            if (ShowsProbe(window))
                shown = since();
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection))
            std::free(event);
        return {mapped, shown};
    }

private:
    void StartServer() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string fd = std::to_string(fds[1]);
        char* argv[] = {const_cast<char*>("Xvfb"),
                        const_cast<char*>("-displayfd"),
                        fd.data(),
                        const_cast<char*>("-screen"),
                        const_cast<char*>("0"),
                        const_cast<char*>("1024x768x24"),
                        const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"),
                        nullptr};
        int spawned = posix_spawnp(&FServer, "Xvfb", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            FServer = 0;
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it takes connections.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            FDisplay = ":" + number;
    }

    void BuildEnvironment() {
        const std::vector<std::pair<std::string, std::string>> own{
            {"DISPLAY", FDisplay},
            {"HOME", FFolder + "/home"},
            {"XDG_CACHE_HOME", FFolder + "/cache"},
            {"XDG_CONFIG_HOME", FFolder + "/config"},
            {"XDG_RUNTIME_DIR", FFolder + "/runtime"},
            {"QT_QPA_PLATFORM", "xcb"}};
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            bool replaced = name == "WAYLAND_DISPLAY";
            for (const auto& [key, value] : own)
                replaced = replaced || name == key;
            if (!replaced)
                FEnvironment.push_back(entry);
        }
        for (const auto& [key, value] : own)
            FEnvironment.push_back(key + "=" + value);
    }

    xcb_generic_event_t* NextEvent(TClock::time_point Deadline) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(FConnection))
            return event;
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
        pollfd p{xcb_get_file_descriptor(FConnection), POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            return nullptr;
        return xcb_poll_for_event(FConnection);
    }

    bool ShowsProbe(xcb_window_t Window) {
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(FConnection,
                                xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, Window,
                                              ProbeX, ProbeY, 1, 1, ~0u),
                                nullptr);
        if (reply == nullptr)
            return false;
        bool match = xcb_get_image_data_length(reply) >= 3 &&
                     std::memcmp(xcb_get_image_data(reply), Probe, 3) == 0;
        std::free(reply);
        return match;
    }

    std::string FFolder;
    std::string FDisplay;
    pid_t FServer = 0;
    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = 0;
    std::vector<std::string> FEnvironment;
    bool FReady = false;
};

void BM_Startup(benchmark::State& State) {
    TStage stage;
    if (!stage.Ready()) {
        State.SkipWithError("no display: Xvfb could not be started");
        return;
    }
    const char* programs[2] = {PICOLAM_PROGRAM, PICOLAM_MINIMAL_WINDOW};
    // One launch each first, so that neither pays alone for cold caches.
    for (const char* program : programs)
        stage.Launch(program);
    double mapped[2] = {};
    double shown[2] = {};
    for (auto _ : State) {
        for (int i = 0; i < 2; ++i) {
            // In turns, so that both see the same machine.
            int which = (State.iterations() + i) % 2;
            auto [map, frame] = stage.Launch(programs[which]);
            if (map < 0 || frame < 0) {
                State.SkipWithError("a window did not show in time");
                return;
            }
            mapped[which] += map;
            shown[which] += frame;
        }
    }
    using benchmark::Counter;
    State.counters["map_ms"] = Counter(mapped[0] * 1e3, Counter::kAvgIterations);
    State.counters["floor_map_ms"] = Counter(mapped[1] * 1e3, Counter::kAvgIterations);
    State.counters["map_ratio"] = mapped[0] / mapped[1];
    State.counters["frame_ms"] = Counter(shown[0] * 1e3, Counter::kAvgIterations);
    State.counters["floor_frame_ms"] = Counter(shown[1] * 1e3, Counter::kAvgIterations);
    State.counters["frame_ratio"] = shown[0] / shown[1];
}

BENCHMARK(BM_Startup)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
