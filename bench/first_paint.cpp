// Starts a program and reports how long it took until its window had painted
// the centre of the screen, and the program's peak memory then.
//
// Usage: first-paint PROGRAM [ARGUMENT...]
// Prints: "<milliseconds> <peak resident kB>". The window must cover the
// screen's centre, which must show the bare root (nothing else mapped there).

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::uint32_t centrePixel(xcb_connection_t *c, const xcb_screen_t *screen)
{
    const auto x = static_cast<std::int16_t>(screen->width_in_pixels / 2);
    const auto y = static_cast<std::int16_t>(screen->height_in_pixels / 2);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, x, y, 1, 1, ~0u), nullptr),
        &std::free);
    if (!reply)
        return 0;
    std::uint32_t pixel = 0;
    const int length = xcb_get_image_data_length(reply.get());
    const std::uint8_t *data = xcb_get_image_data(reply.get());
    for (int i = 0; i < length && i < 4; ++i)
        pixel |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return pixel;
}

long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: first-paint PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "first-paint: no X display\n");
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t background = centrePixel(c, screen);

    using clock = std::chrono::steady_clock;
    const auto started = clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    while (centrePixel(c, screen) == background) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "first-paint: %s ended before painting\n", argv[1]);
            return 1;
        }
        if (clock::now() - started > std::chrono::seconds(20)) {
            std::fprintf(stderr, "first-paint: %s painted nothing in 20 s\n", argv[1]);
            kill(pid, SIGKILL);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double ms = std::chrono::duration<double, std::milli>(clock::now() - started).count();

    // Let the start-up settle (the panel loads on the first tick) before
    // reading the peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long peak = peakResidentKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    std::printf("%.2f %ld\n", ms, peak);
    return 0;
}
