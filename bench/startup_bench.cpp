// Start-up as the agent meets it: from the exec of `quillet` to its first frame on the screen of
// a virtual X display (Xvfb, no window manager) that the benchmark starts. Anchors from the same
// run, interleaved with it and measured the same way: a bare Qt window (an empty QWidget), and
// the same window showing one line of Chinese text in the panel's font (what loading and drawing
// a CJK face costs any window).
// A frame counts as shown once the middle pixel of a new viewable window differs from what the
// screen showed there before any program started.
// Usage: startup_bench [rounds]   (default 15; the first round of each is a warm-up)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/native/desktop_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto POLL = std::chrono::microseconds(500);
constexpr auto GIVE_UP = std::chrono::seconds(30);

// The screen as it was before any program started, to tell a painted window from the ground.
class FrameWatch {
public:
    explicit FrameWatch(Display* display)
        : display_(display)
        , root_(DefaultRootWindow(display))
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, root_, &attributes);
        ground_ = XGetImage(display_, root_, 0, 0, static_cast<unsigned>(attributes.width),
            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        width_ = attributes.width;
        height_ = attributes.height;
    }
    ~FrameWatch() { XDestroyImage(ground_); }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    // Whether some viewable window larger than a few pixels shows something of its own in its
    // middle.
    bool painted_window() const
    {
        for (const Window window : viewable_windows()) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, window, &attributes) || attributes.width < 50)
                continue;
            const int x = std::clamp(attributes.x + attributes.width / 2, 0, width_ - 1);
            const int y = std::clamp(attributes.y + attributes.height / 2, 0, height_ - 1);
            XImage* pixel = XGetImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
            if (pixel == nullptr)
                continue;
            const bool own = XGetPixel(pixel, 0, 0) != XGetPixel(ground_, x, y);
            XDestroyImage(pixel);
            if (own)
                return true;
        }
        return false;
    }

    bool empty() const { return viewable_windows().empty(); }

private:
    std::vector<Window> viewable_windows() const
    {
        std::vector<Window> found;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, root_, &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes)
                && attributes.map_state == IsViewable)
                found.push_back(children[i]);
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    Display* display_;
    Window root_;
    XImage* ground_;
    int width_;
    int height_;
};

struct Program {
    const char* name;
    std::string path;
    std::vector<std::string> environment;  // NAME=value added to this process's
    std::vector<double> samples_ms;
};

// Starts the program, waits for its first frame, ends it and waits until its windows are gone.
std::optional<double> first_frame_ms(Display* display, const FrameWatch& screen, const Program& program)
{
    std::vector<std::string> variables = program.environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        variables.emplace_back(*entry);  // later duplicates lose to the program's own
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program.path;
    char* argv[] = { path.data(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return std::nullopt;
    std::optional<double> elapsed;
    while (Clock::now() - start < GIVE_UP) {
        if (screen.painted_window()) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(POLL);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The next run starts on an empty screen; a window that outlives its process fails the run.
    const Clock::time_point ended = Clock::now();
    while (!screen.empty()) {
        if (Clock::now() - ended > GIVE_UP)
            return std::nullopt;
        std::this_thread::sleep_for(POLL);
    }
    XSync(display, False);
    return elapsed;
}

// A window may go between listing it and reading it (a program ending, or one replacing its
// first window); the read then fails and the window is passed over, instead of Xlib's default of
// ending the benchmark.
int pass_over_x_errors(Display*, XErrorEvent*)
{
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A private home for the panel's files, shared by its runs as by an agent's starts.
std::vector<std::string> panel_environment(const fs::path& home)
{
    for (const char* folder : { "home", "runtime", "program", "cache", "config", "data" })
        fs::create_directories(home / folder);
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    return { "HOME=" + (home / "home").string(), "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
        "QUILLET_PROGRAM_DIR=" + (home / "program").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_DATA_HOME=" + (home / "data").string(),
        "QUILLET_PLATFORM=sim" };
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 15;
    quillet::testing::DesktopSession session({ .window_manager = false });
    if (!session.problem().empty()) {
        std::fprintf(stderr, "startup_bench: %s\n", session.problem().c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LANG", "C.UTF-8", 1);
    Display* display = XOpenDisplay(session.display().c_str());
    if (display == nullptr) {
        std::fprintf(stderr, "startup_bench: cannot open the display %s\n", session.display().c_str());
        return 1;
    }
    XSetErrorHandler(pass_over_x_errors);
    const fs::path home = fs::temp_directory_path() / ("quillet-startup-bench-" + std::to_string(getpid()));
    Program programs[] = {
        { "bare Qt window", BARE_WINDOW, {}, {} },
        { "window with text", TEXT_WINDOW, {}, {} },
        { "quillet", QUILLET, panel_environment(home), {} },
    };
    {
        const FrameWatch screen(display);
        for (int round = 0; round < rounds; ++round) {
            for (Program& program : programs) {
                const std::optional<double> ms = first_frame_ms(display, screen, program);
                if (!ms) {
                    std::fprintf(stderr, "startup_bench: %s showed no frame\n", program.name);
                    return 1;
                }
                if (round > 0)
                    program.samples_ms.push_back(*ms);
            }
        }
    }
    XCloseDisplay(display);
    fs::remove_all(home);

    std::printf("exec to first frame, %d runs each, interleaved (median, min, max in ms):\n", rounds - 1);
    for (const Program& program : programs) {
        std::printf("  %-16s %7.1f %7.1f %7.1f\n", program.name, median(program.samples_ms),
            *std::min_element(program.samples_ms.begin(), program.samples_ms.end()),
            *std::max_element(program.samples_ms.begin(), program.samples_ms.end()));
    }
    const double panel = median(programs[2].samples_ms);
    std::printf("quillet / bare window: %.2f×\n", panel / median(programs[0].samples_ms));
    std::printf("quillet / window with text: %.2f×\n", panel / median(programs[1].samples_ms));
    return 0;
}
