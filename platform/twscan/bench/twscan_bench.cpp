// Time per page of the library writing TIFF pages from SANE's "test" device, against
// `scanimage --batch --format=tiff` scanning the same pages with the same options, in one run.
// Both scan a feeder's ten pages per round; rounds alternate between the two, and the medians are
// compared as ratios. Usage: twscan_bench [rounds] (SANE_CONFIG_DIR must enable the "test" device).
#include "twscan/twscan.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPagesPerRound = 10; // the test device's feeder holds ten pages

struct Mode {
    const char* name;
    const char* ourMode;   // the library's settings file
    const char* saneMode;  // scanimage's --mode
    const char* saneDepth; // scanimage's --depth
    // Highest library-to-scanimage ratio printed without the OVER mark. Going past it changes the
    // printed line but not the exit status.
    double allowedRatio;
};

const Mode kModes[] = {
    {"colour", "colour", "Color", "8", 1.1},
    {"black-and-white", "bw", "Gray", "1", 1.5},
};

// The device's own default picture, a document-like grid, and its busiest pattern.
const char* const kPictures[] = {"Solid black", "Grid", "Color pattern"};

// Area, resolution and source here must stay equal to the arguments in scanimageRound(), or the
// two sides scan different pages. The stream is a temporary, so the file is closed and complete
// before the round starts.
void writeSettings(const fs::path& configHome, const Mode& mode, const std::string& picture) {
    fs::create_directories(configHome / "twscan");
    std::ofstream(configHome / "twscan" / "twscan.ini")
        << "[scan]\ndevice=test:0\nmode=" << mode.ourMode
        << "\nresolution=300\nsource=feeder\nleft=0\ntop=0\nwidth=200\nheight=200\n"
           "[test:0]\ntest-picture="
        << picture
        << "\nread-return-value=Default\n"
           "three-pass=false\nhand-scanner=false\n";
}

// Gives seconds per page, or -1 when the session does not start or fewer than ten pages arrive.
// Starting and ending the session are timed too, because scanimage's time likewise covers its
// whole process.
double ourRound(const fs::path& pages) {
    const auto start = Clock::now();
    if (!TwainScanStart(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1))
        return -1;
    std::array<unsigned char, TWSCAN_RECORD_BYTES> record{};
    TwainGetDSInfo(record.data() + TWSCAN_NAME_BYTES);
    int written = 0;
    for (int n = 1; n <= kPagesPerRound; ++n) {
        const std::string name = (pages / ("p" + std::to_string(n) + ".tif")).string();
        // Clearing the name field first keeps the tail of a longer earlier name out of it, and
        // copying at most one byte less than the field leaves a terminating zero.
        std::memset(record.data(), 0, TWSCAN_NAME_BYTES);
        std::memcpy(record.data(), name.c_str(), std::min<std::size_t>(name.size(), TWSCAN_NAME_BYTES - 1));
        if (!TwainScanImage(record.data()))
            break;
        ++written;
        if (!TwainHavePaper())
            break;
    }
    TwainScanEnd();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return written == kPagesPerRound ? seconds / written : -1;
}

// Gives seconds per page from spawning the process to its exit, or -1 when it cannot be spawned or
// the folder does not end up with ten files.
double scanimageRound(const fs::path& pages, const Mode& mode, const std::string& picture) {
    const std::string batch = "--batch=" + (pages / "p%d.tif").string();
    const std::string count = "--batch-count=" + std::to_string(kPagesPerRound);
    std::vector<std::string> args = {"scanimage",
                                     "-d",
                                     "test:0",
                                     "--mode",
                                     mode.saneMode,
                                     "--depth",
                                     mode.saneDepth,
                                     "--resolution",
                                     "300",
                                     "-l",
                                     "0",
                                     "-t",
                                     "0",
                                     "-x",
                                     "200",
                                     "-y",
                                     "200",
                                     "--source",
                                     "Automatic Document Feeder",
                                     "--test-picture",
                                     picture,
                                     "--format=tiff",
                                     batch,
                                     count};
    // The pointers lead into the strings of args, so args must not change or go away before the
    // spawn. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "scanimage", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Success is judged by the files found, so the folder has to be empty before the round.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(pages))
        ++files;
    return files == kPagesPerRound ? seconds / files : -1;
}

// Takes a copy because it sorts. For an even count it picks the upper of the two middle values, so
// four rounds give the third smallest. The list must not be empty, which main() ensures with at
// least one round.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void emptyFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

} // namespace

int main(int argc, char** argv) {
    // Text that is no number counts as 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const fs::path work = fs::temp_directory_path() / ("twscan-bench-" + std::to_string(getpid()));
    // Set before the first library call, so that the settings written below are used in place of
    // the user's own.
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    unsetenv("TWSCAN_DEVICE");
    for (const Mode& mode : kModes)
        for (const std::string picture : kPictures) {
            writeSettings(work / "config", mode, picture);
            std::vector<double> ours, theirs;
            for (int r = 0; r < rounds; ++r) {
                // Emptied outside the timed part, and before both sides, since they write into the
                // same folder.
                emptyFolder(work / "pages");
                ours.push_back(ourRound(work / "pages"));
                emptyFolder(work / "pages");
                theirs.push_back(scanimageRound(work / "pages", mode, picture));
            }
            // Comparing with exactly -1.0 works because both round functions return that very
            // value on failure and a measured time is not negative.
            if (std::count(ours.begin(), ours.end(), -1.0) ||
                std::count(theirs.begin(), theirs.end(), -1.0)) {
                std::fprintf(stderr, "%s: a round did not deliver %d pages\n", mode.name, kPagesPerRound);
                fs::remove_all(work);
                return 2;
            }
            // Medians of 60 and 50 ms give 1.20, which is over the colour target of 1.1 but within
            // the 1.5 for black-and-white.
            const double ratio = median(ours) / median(theirs);
            std::printf(
                "%-16s %-14s twscan %6.1f ms/page  scanimage %6.1f ms/page  ratio %.2f (target <= %.1f%s)\n",
                mode.name, picture.c_str(), 1000 * median(ours), 1000 * median(theirs), ratio,
                mode.allowedRatio, ratio <= mode.allowedRatio ? "" : ", OVER");
        }
    fs::remove_all(work);
    return 0;
}
