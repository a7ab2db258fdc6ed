// Start-up benchmark: time from process start to the first painted frame, and
// peak resident memory, of the application against a bare Qt Widgets program.
//   bench_startup APP BARE [RUNS [SANDBOX STORE_SESSION [IDLE_SECONDS [BARE_NETWORK [BARE_SIGNED_IN [BARE_KEYRING]]]]]]
// Both programs print "first-frame-ns <CLOCK_MONOTONIC>" at their first frame
// and exit; this harness notes the clock just before spawning each.
// With SANDBOX (the quorvane-sandbox program) and STORE_SESSION
// (bench_store_session) it also starts the sandbox on loopback, stores a
// session, and measures from process start to the dashboard painted with the
// sandbox's data and the peak memory once signed in, beside BARE_SIGNED_IN
// (the bare window that reads the same keyring, posts the same request with
// the same HTTP and JSON libraries and paints one figure of the answer; the
// bare window when not given), the CPU time the signed-in home screen uses
// while idle, and the time from selecting each home tab to its first
// painted frame with the sandbox's data loaded, beside the bare window's first
// frame, each measured in the same run. The idle floor is BARE_NETWORK when given: the bare window
// whose two timers make the same backend requests as the home screen's (a
// floor whose timers do nothing leaves out the exchanges the timers exist for);
// otherwise BARE with idle timers. Needs a credential store (run it in a
// throwaway keyring).
// The signed-in runs start without an offline cache (each in an emptied cache
// folder), so they wait for the network; a second series starts from the cache
// a first signed-in start left (the dashboard painted from it before any
// answer), beside the bare window's first frame and, with BARE_KEYRING, beside
// the bare window that first reads the same two keyring entries the cached
// start needs (the session token and the cache's key, asked at once): that
// read alone costs about a bare first frame, so it is shown as its own floor.
#include "bench_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Sample
{
    double firstFrameMs = 0;
    long peakRssKb = 0;
};

// Runs the program to its end, collecting its output, the clock just before
// the spawn and its peak memory; false when it could not be started.
bool runToOutput(const char *program, std::string &output, long long &start, long &peakRssKb)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char *argv[] = {const_cast<char *>(program), nullptr};
    pid_t pid = 0;
    start = bench::monotonicNs();
    const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return false;
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakRssKb = usage.ru_maxrss;
    return true;
}

bool runOnce(const char *program, Sample &sample, const char *marker = "first-frame-ns ")
{
    std::string output;
    long long start = 0;
    if (!runToOutput(program, output, start, sample.peakRssKb))
        return false;
    const auto at = output.find(marker);
    if (at == std::string::npos)
        return false;
    const long long frame = std::atoll(output.c_str() + at + std::strlen(marker));
    sample.firstFrameMs = static_cast<double>(frame - start) / 1e6;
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

bool runToEnd(const std::vector<std::string> &args)
{
    const pid_t pid = bench::spawnBackground(args);
    if (pid < 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Nanoseconds on a CPU of each live thread of a process (their schedstat),
// finer than the clock ticks of /proc/PID/stat.
std::map<std::string, long long> threadCpuNs(pid_t pid)
{
    std::map<std::string, long long> threads;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR *tasks = opendir(dir.c_str());
    if (!tasks)
        return threads;
    while (const dirent *entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        FILE *file = std::fopen((dir + "/" + entry->d_name + "/schedstat").c_str(), "r");
        if (!file)
            continue;
        long long onCpu = 0;
        if (std::fscanf(file, "%lld", &onCpu) == 1)
            threads[entry->d_name] = onCpu;
        std::fclose(file);
    }
    closedir(tasks);
    return threads;
}

// CPU used between two samples: each thread alive at the second sample counts
// from its first sample (or from its start when it is new). A thread that
// ended in between is not counted.
double cpuMsBetween(const std::map<std::string, long long> &before, const std::map<std::string, long long> &after)
{
    long long total = 0;
    for (const auto &[tid, ns] : after) {
        const auto it = before.find(tid);
        total += ns - (it == before.end() ? 0 : it->second);
    }
    return static_cast<double>(total) / 1e6;
}

// Starts the program, waits for `marker` on its output, then measures its CPU
// time over `seconds` while it idles. Returns milliseconds of CPU, or -1.
double idleCpuMs(const std::string &program, const char *marker, int seconds)
{
    int fd = -1;
    const pid_t pid = bench::spawnBackground({program}, &fd);
    if (pid < 0)
        return -1;
    std::string output;
    char buffer[512];
    ssize_t n = 0;
    while (output.find(marker) == std::string::npos && (n = read(fd, buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    double result = -1;
    if (output.find(marker) != std::string::npos) {
        // Let the start settle: the first loads answered and the one-off update
        // check two seconds in done, with room for a busy machine; from then on
        // only the periodic timers run. The window still holds the same ticks.
        sleep(5);
        const auto before = threadCpuNs(pid);
        sleep(static_cast<unsigned>(seconds));
        const auto after = threadCpuNs(pid);
        if (!before.empty() && !after.empty())
            result = cpuMsBetween(before, after);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fd);
    return result;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The signed-in application selects each tab twice round (the probe in the
// application prints "tab-switch-ns TAB ROUND NS"); each run is followed by
// a bare window's start, the floor. Returns false when a run reported nothing.
bool tabSwitchRun(const char *app, const char *bare, int runs)
{
    static const char *const names[] = {"Dashboard", "Clients", "Support", "Wallet", "Store"};
    constexpr int tabs = 5;
    constexpr int rounds = 2;
    std::vector<double> switches[tabs][rounds];
    std::vector<double> floor;
    for (int i = 0; i < runs; ++i) {
        unsetenv("QUORVANE_EXIT_AFTER_FIRST_FRAME");
        setenv("QUORVANE_REPORT_TAB_SWITCHES", "exit", 1);
        std::string output;
        long long start = 0;
        long rss = 0;
        const bool appRan = runToOutput(app, output, start, rss);
        unsetenv("QUORVANE_REPORT_TAB_SWITCHES");
        setenv("QUORVANE_EXIT_AFTER_FIRST_FRAME", "1", 1);
        Sample b;
        if (!appRan || !runOnce(bare, b))
            return false;
        floor.push_back(b.firstFrameMs);
        int reported = 0;
        for (size_t at = output.find("tab-switch-ns "); at != std::string::npos; at = output.find("tab-switch-ns ", at + 1)) {
            int tab = -1, round = -1;
            long long ns = 0;
            if (std::sscanf(output.c_str() + at, "tab-switch-ns %d %d %lld", &tab, &round, &ns) == 3 && tab >= 0
                && tab < tabs && round >= 0 && round < rounds) {
                switches[tab][round].push_back(static_cast<double>(ns) / 1e6);
                ++reported;
            }
        }
        if (reported != tabs * rounds)
            return false;
    }
    const double floorMs = medianOf(floor);
    std::printf("tab switch, selection to first painted frame, over %d runs (median); floor: bare Qt first frame %.1f ms\n"
                "  (first: the first selection after the start, for Dashboard its return; again: one round later)\n",
                runs, floorMs);
    for (int tab = 0; tab < tabs; ++tab) {
        const double first = medianOf(switches[tab][0]), again = medianOf(switches[tab][1]);
        std::printf("  %-9s first %.1f ms, ratio %.2f; again %.1f ms, ratio %.2f (goal <= 0.25)\n", names[tab], first,
                    first / floorMs, again, again / floorMs);
    }
    return true;
}

// An empty folder for XDG_CACHE_HOME, made anew (the one before removed).
std::string emptyCacheFolder(const std::string &path)
{
    runToEnd({"/bin/rm", "-rf", path});
    mkdir(path.c_str(), 0700);
    return path;
}

// Whether the folder holds a file (the offline cache keeps one per account).
bool holdsAFile(const std::string &folder)
{
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] != '.' && std::strstr(entry->d_name, ".tmp") == nullptr)
            found = true;
    }
    closedir(dir);
    return found;
}

// Starts the signed-in application once with the backend up and lets it keep
// its answers in the cache under XDG_CACHE_HOME; false when none was kept.
bool fillCache(const char *app, const std::string &cacheHome)
{
    unsetenv("QUORVANE_EXIT_AFTER_FIRST_FRAME");
    setenv("QUORVANE_REPORT_DASHBOARD_PAINT", "1", 1);
    const pid_t pid = bench::spawnBackground({app});
    unsetenv("QUORVANE_REPORT_DASHBOARD_PAINT");
    setenv("QUORVANE_EXIT_AFTER_FIRST_FRAME", "1", 1);
    if (pid < 0)
        return false;
    const std::string folder = cacheHome + "/quorvane/offline";
    const long long until = bench::monotonicNs() + 60LL * 1000000000LL;
    while (!holdsAFile(folder) && bench::monotonicNs() < until)
        usleep(100000);
    // Every holder's first answer lands in the same file within moments.
    sleep(3);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return holdsAFile(folder);
}

// The signed-in start painting the dashboard from the offline cache, against
// the bare window's first frame and, when given, the bare keyring read's
// first frame, interleaved run by run.
bool fromCacheRun(const char *app, const char *bare, const char *bareKeyring, int runs, const std::string &cacheHome)
{
    setenv("XDG_CACHE_HOME", emptyCacheFolder(cacheHome).c_str(), 1);
    if (!fillCache(app, cacheHome))
        return false;
    std::vector<Sample> cached, window, keyring;
    for (int i = 0; i < runs; ++i) {
        Sample a, w, k;
        unsetenv("QUORVANE_EXIT_AFTER_FIRST_FRAME");
        setenv("QUORVANE_REPORT_DASHBOARD_PAINT", "exit", 1);
        const bool appRan = runOnce(app, a, "dashboard-painted-ns ");
        unsetenv("QUORVANE_REPORT_DASHBOARD_PAINT");
        setenv("QUORVANE_EXIT_AFTER_FIRST_FRAME", "1", 1);
        if (!appRan || !runOnce(bare, w))
            return false;
        if (bareKeyring && !runOnce(bareKeyring, k)) {
            std::fprintf(stderr, "the bare keyring read did not report its first frame\n");
            return false;
        }
        cached.push_back(a);
        window.push_back(w);
        keyring.push_back(k);
    }
    const Sample ma = median(cached), mw = median(window);
    std::printf("  dashboard painted from the offline cache: quorvane %.1f ms, bare Qt first frame %.1f ms, "
                "ratio %.2f (goal <= 1.10)\n",
                ma.firstFrameMs, mw.firstFrameMs, ma.firstFrameMs / mw.firstFrameMs);
    if (bareKeyring) {
        const Sample mk = median(keyring);
        std::printf("  the same beside the keyring floor: quorvane %.1f ms, bare Qt reading the token and the "
                    "cache key first %.1f ms, ratio %.2f\n",
                    ma.firstFrameMs, mk.firstFrameMs, ma.firstFrameMs / mk.firstFrameMs);
    }
    return true;
}

int signedInRun(const char *app, const char *bare, int runs, const char *sandbox, const char *storeSession, int idleSeconds,
                const char *bareNetwork, const char *bareSignedIn, const char *bareKeyring)
{
    const int port = 20000 + static_cast<int>(getpid() % 20000);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const pid_t server = bench::spawnBackground({sandbox, "--port", std::to_string(port)});
    if (server < 0 || !bench::waitForPort(port, 10000)) {
        std::fprintf(stderr, "the sandbox did not start\n");
        return 1;
    }
    setenv("QUORVANE_PANEL_BASE_URL", base.c_str(), 1);
    setenv("QUORVANE_SITE_BASE_URL", base.c_str(), 1);
    int rc = 0;
    if (!runToEnd({storeSession})) {
        std::fprintf(stderr, "could not store a session (is a credential store running?)\n");
        rc = 1;
    }
    const std::string cacheHome = "/tmp/quorvane-bench-cache-" + std::to_string(getpid());
    std::vector<Sample> signedIn, floor, window;
    for (int i = 0; rc == 0 && i < runs; ++i) {
        Sample a, b, w;
        // No cache: this start waits for the backend.
        setenv("XDG_CACHE_HOME", emptyCacheFolder(cacheHome).c_str(), 1);
        unsetenv("QUORVANE_EXIT_AFTER_FIRST_FRAME");
        setenv("QUORVANE_REPORT_DASHBOARD_PAINT", "exit", 1);
        const bool appRan = runOnce(app, a, "dashboard-painted-ns ");
        const bool floorRan = !bareSignedIn || runOnce(bareSignedIn, b, "dashboard-painted-ns ");
        unsetenv("QUORVANE_REPORT_DASHBOARD_PAINT");
        setenv("QUORVANE_EXIT_AFTER_FIRST_FRAME", "1", 1);
        const bool bareRan = runOnce(bare, w);
        if (!appRan || !floorRan || !bareRan) {
            std::fprintf(stderr, "a signed-in run did not report its dashboard\n");
            rc = 1;
            break;
        }
        signedIn.push_back(a);
        floor.push_back(bareSignedIn ? b : w);
        window.push_back(w);
    }
    if (rc == 0) {
        const Sample ma = median(signedIn), mb = median(floor), mw = median(window);
        const char *floorName = bareSignedIn ? "bare signed-in floor" : "bare Qt first frame";
        std::printf("signed-in start over %d runs (median)\n", runs);
        std::printf("  dashboard painted: quorvane %.1f ms, %s %.1f ms, ratio %.2f (goal <= 1.30)\n", ma.firstFrameMs,
                    floorName, mb.firstFrameMs, ma.firstFrameMs / mb.firstFrameMs);
        std::printf("  peak RSS signed in: quorvane %ld KiB, %s %ld KiB, ratio %.2f (goal <= 1.35); "
                    "bare Qt window %ld KiB, ratio %.2f\n",
                    ma.peakRssKb, floorName, mb.peakRssKb,
                    static_cast<double>(ma.peakRssKb) / static_cast<double>(mb.peakRssKb), mw.peakRssKb,
                    static_cast<double>(ma.peakRssKb) / static_cast<double>(mw.peakRssKb));
        if (!fromCacheRun(app, bare, bareKeyring, runs, cacheHome)) {
            std::fprintf(stderr, "a start from the offline cache did not report its dashboard\n");
            rc = 1;
        }
        if (rc == 0 && !tabSwitchRun(app, bare, runs)) {
            std::fprintf(stderr, "a tab-switch run did not report every switch\n");
            rc = 1;
        }
        if (idleSeconds > 0) {
            unsetenv("QUORVANE_EXIT_AFTER_FIRST_FRAME");
            setenv("QUORVANE_REPORT_DASHBOARD_PAINT", "1", 1);
            const double appCpu = idleCpuMs(app, "dashboard-painted-ns ", idleSeconds);
            unsetenv("QUORVANE_REPORT_DASHBOARD_PAINT");
            setenv("QUORVANE_BARE_TIMERS", "1", 1);
            const double bareCpu = idleCpuMs(bareNetwork ? bareNetwork : bare, "first-frame-ns ", idleSeconds);
            unsetenv("QUORVANE_BARE_TIMERS");
            std::printf("  idle CPU over %d s: quorvane home %.2f ms, bare Qt with the same timers%s %.2f ms, "
                        "ratio %.2f (goal <= 1.00)\n",
                        idleSeconds, appCpu, bareNetwork ? " making the same requests" : "", bareCpu,
                        bareCpu > 0 ? appCpu / bareCpu : 0.0);
        }
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    runToEnd({"/bin/rm", "-rf", cacheHome});
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s APP BARE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    setenv("QUORVANE_EXIT_AFTER_FIRST_FRAME", "1", 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::vector<Sample> app, bare;
    // Interleaved, so both see the same machine conditions.
    for (int i = 0; i < runs; ++i) {
        Sample a, b;
        if (!runOnce(argv[1], a) || !runOnce(argv[2], b)) {
            std::fprintf(stderr, "a run did not report its first frame\n");
            return 1;
        }
        app.push_back(a);
        bare.push_back(b);
    }
    const Sample ma = median(app), mb = median(bare);
    std::printf("start-up over %d runs (median)\n", runs);
    std::printf("  first frame: quorvane %.1f ms, bare Qt %.1f ms, ratio %.2f (goal <= 1.10)\n", ma.firstFrameMs,
                mb.firstFrameMs, ma.firstFrameMs / mb.firstFrameMs);
    std::printf("  peak RSS:    quorvane %ld KiB, bare Qt %ld KiB, ratio %.2f (goal <= 1.25)\n", ma.peakRssKb,
                mb.peakRssKb, static_cast<double>(ma.peakRssKb) / static_cast<double>(mb.peakRssKb));
    if (argc > 5)
        return signedInRun(argv[1], argv[2], runs, argv[4], argv[5], argc > 6 ? std::atoi(argv[6]) : 60,
                           argc > 7 ? argv[7] : nullptr, argc > 8 ? argv[8] : nullptr, argc > 9 ? argv[9] : nullptr);
    return 0;
}
