// Start-up benchmark: time from process start to the first painted frame, and
// peak resident memory over the first half second after it, of the application
// against a bare Qt Widgets program.
//   bench_startup APP BARE [RUNS]
// Both programs print "first-frame-ns <CLOCK_MONOTONIC>" at their first frame
// and exit; this harness notes the clock just before spawning each.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Sample
{
    double firstFrameMs = 0;
    long peakRssKb = 0;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool runOnce(const char *program, const char *settleMs, Sample &sample)
{
    setenv("QUORVANE_EXIT_AFTER_FIRST_FRAME", settleMs, 1);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char *argv[] = {const_cast<char *>(program), nullptr};
    pid_t pid = 0;
    const long long start = monotonicNs();
    const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return false;
    }
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto at = output.find("first-frame-ns ");
    if (at == std::string::npos)
        return false;
    const long long frame = std::atoll(output.c_str() + at + std::strlen("first-frame-ns "));
    sample.firstFrameMs = static_cast<double>(frame - start) / 1e6;
    sample.peakRssKb = usage.ru_maxrss;
    return true;
}

Sample median(std::vector<Sample> samples)
{
    Sample m;
    std::sort(samples.begin(), samples.end(), [](auto &a, auto &b) { return a.firstFrameMs < b.firstFrameMs; });
    m.firstFrameMs = samples[samples.size() / 2].firstFrameMs;
    std::sort(samples.begin(), samples.end(), [](auto &a, auto &b) { return a.peakRssKb < b.peakRssKb; });
    m.peakRssKb = samples[samples.size() / 2].peakRssKb;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s APP BARE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::vector<Sample> app, bare, appSettled, bareSettled;
    // Interleaved, so both see the same machine conditions. The settled runs
    // stay up half a second after the first frame, so their peak memory
    // includes what the application starts right after it (the session check).
    for (int i = 0; i < runs; ++i) {
        Sample a, b, as, bs;
        if (!runOnce(argv[1], "1", a) || !runOnce(argv[2], "1", b) || !runOnce(argv[1], "500", as)
            || !runOnce(argv[2], "500", bs)) {
            std::fprintf(stderr, "a run did not report its first frame\n");
            return 1;
        }
        app.push_back(a);
        bare.push_back(b);
        appSettled.push_back(as);
        bareSettled.push_back(bs);
    }
    const Sample ma = median(app), mb = median(bare);
    const Sample mas = median(appSettled), mbs = median(bareSettled);
    std::printf("start-up over %d runs (median)\n", runs);
    std::printf("  first frame: quorvane %.1f ms, bare Qt %.1f ms, ratio %.2f (goal <= 1.30)\n", ma.firstFrameMs,
                mb.firstFrameMs, ma.firstFrameMs / mb.firstFrameMs);
    std::printf("  peak RSS at first frame:  quorvane %ld KiB, bare Qt %ld KiB, ratio %.2f (goal <= 1.30)\n",
                ma.peakRssKb, mb.peakRssKb, static_cast<double>(ma.peakRssKb) / static_cast<double>(mb.peakRssKb));
    std::printf("  peak RSS 0.5 s after it:  quorvane %ld KiB, bare Qt %ld KiB, ratio %.2f\n", mas.peakRssKb,
                mbs.peakRssKb, static_cast<double>(mas.peakRssKb) / static_cast<double>(mbs.peakRssKb));
    return 0;
}
