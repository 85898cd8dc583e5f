// One snap poll on a real X11 desktop (Xvfb and openbox) with 30 windows open: what the panel's
// snapping asks at every poll, the target's frame found through the running applications and
// the window list. Anchor from the same run: Xlib reading _NET_CLIENT_LIST_STACKING alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QGuiApplication>
#include <QProcess>

#include "im_clients/chat_program_adapter.h"
#include "platform/native/desktop_session.h"
#include "platform/native/native_desktop.h"
#include "platform/platform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr int WINDOWS = 30;
constexpr int ROUNDS = 400;

// Times each call separately and returns the median, so a few calls delayed by the machine hardly
// move the figure.
template <typename F> double median_us(F&& run)
{
    std::vector<double> samples;
    for (int i = 0; i < ROUNDS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Only the middle element needs its sorted place: index 200 of 400, the upper of the two
    // middle samples.
    std::nth_element(samples.begin(), samples.begin() + ROUNDS / 2, samples.end());
    return samples[ROUNDS / 2];
}

// One request to the X server and its reply. The length 4096 is in 32-bit units, one per window
// ID, so up to 4096 windows are read; a property that is absent or of another type gives a count
// of 0.
std::size_t stacking_length(Display* display, Atom stacking)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), stacking, 0, 4096, False, XA_WINDOW, &type,
        &format, &count, &after, &data);
    // Xlib allocates the returned data, and the caller must release it with XFree, here once per
    // sample.
    if (data != nullptr)
        XFree(data);
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    quillet::testing::DesktopSession session;
    if (!session.problem().empty()) {
        std::fprintf(stderr, "snap_poll_bench: %s\n", session.problem().c_str());
        return 1;
    }
    for (int i = 0; i < WINDOWS; ++i) {
        // Each window is a process of its own, titled "probe 0" to "probe 29", and is told to use
        // the xcb platform.
        session.start(QStringLiteral(X11_PROBE),
            { QStringLiteral("window"), QStringLiteral("probe %1").arg(i), QStringLiteral("#406080"),
                QStringLiteral("/dev/null") },
            { QStringLiteral("QT_QPA_PLATFORM=xcb") });
    }
    QGuiApplication app(argc, argv);
    quillet::platform::install(quillet::platform::make_native_desktop());
    quillet::platform::Platform& desktop = quillet::platform::current();
    // The windows appear some time after their processes start; measuring earlier would poll a
    // shorter list.
    quillet::testing::wait_until([&] { return desktop.on_screen_windows().size() >= WINDOWS; }, 60000);

    quillet::im::ChatProgramProfile profile;
    profile.id = "probe";
    profile.name = "probe";
    // Matches the probe processes started above, so the target is found among their windows.
    profile.process_names = { "x11_probe" };
    quillet::im::ChatProgramAdapter target(profile);
    // Checked before timing: the median should describe polls that find their target, not ones
    // that come back empty.
    if (!target.window_bounds()) {
        std::fprintf(stderr, "snap_poll_bench: the target window was not found\n");
        return 1;
    }

    Display* display = XOpenDisplay(nullptr);
    // The name is turned into an atom once, outside the timing, so the anchor measures the
    // property read alone.
    const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    // The two run one after the other, 400 calls each, with the windows left as they are.
    const double anchor = median_us([&] { stacking_length(display, stacking); });
    const double poll = median_us([&] { target.window_bounds(); });
    XCloseDisplay(display);

    // The window count is read afresh, not taken from WINDOWS. The budget is only printed: a
    // slower median does not change the exit status.
    std::printf("snap poll with %zu windows: median %.0f us (budget 2000 us)\n",
        desktop.on_screen_windows().size(), poll);
    std::printf(
        "anchor, _NET_CLIENT_LIST_STACKING read alone: median %.0f us; ratio %.1f\n", anchor, poll / anchor);
    // The desktop's connection goes before the X server that the session ends.
    quillet::platform::install(nullptr);
    return 0;
}
