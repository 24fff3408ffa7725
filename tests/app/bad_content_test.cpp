// The game binary started on a copy of its content with one field of one file given the wrong
// type: it says which file and field on its standard error and carries on (or stops with a
// status), and is never killed by a signal.
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "state/content.h"
#include "support/fixture.h"

namespace {

struct BadContentCase {
    const char* what;
    const char* file;    // under the content folder
    const char* pointer; // the field changed
    const char* value;   // JSON text put there
    const char* args;    // the run, after --headless and the folders
    const char* message; // what standard error must say
};

struct BadContentRun {
    int exitStatus = -1; // -1 when killed by a signal
    int signal = 0;
    std::string err;
};

/// Runs the binary with `args` split on spaces, standard error into `errPath`; a run still going
/// after 120 s is killed (and so fails the test by its signal) rather than hanging the suite.
BadContentRun RunBinary(const std::vector<std::string>& args, const std::filesystem::path& errPath) {
    std::vector<std::string> argv{
        STEELRAIL_BINARY, "--ad-kinds", "rewarded", "--ad-latency", "0", "--ad-video-seconds", "5",
        "--consent",      "no"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv) {
        argp.push_back(a.data());
    }
    argp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(err, STDERR_FILENO);
        dup2(null, STDOUT_FILENO);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        alarm(120);
        execv(argp[0], argp.data());
        _exit(127);
    }
    BadContentRun run;
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(raw)) {
        run.exitStatus = WEXITSTATUS(raw);
    } else {
        run.signal = WTERMSIG(raw);
    }
    std::ifstream in(errPath);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t space = text.find(' ', from);
        const std::size_t end = space == std::string::npos ? text.size() : space;
        if (end > from) {
            words.push_back(text.substr(from, end - from));
        }
        from = end + 1;
    }
    return words;
}

class BadContentTest : public ::testing::TestWithParam<BadContentCase> {};

TEST_P(BadContentTest, StartsWithAClearMessageAndIsNeverKilled) {
    const BadContentCase c = GetParam();
    testing_support::TempDir dir;
    const auto contentDir = dir.path() / "content";
    std::filesystem::copy(content::Directory(), contentDir, std::filesystem::copy_options::recursive);
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(contentDir / c.file));
    doc[nlohmann::json::json_pointer(c.pointer)] = nlohmann::json::parse(c.value);
    std::ofstream(contentDir / c.file, std::ios::trunc) << doc.dump(1);

    std::vector<std::string> args{"--headless", "--content-dir", contentDir.string(), "--data-dir",
                                  (dir.path() / "data").string()};
    for (std::string& word : Words(c.args)) {
        args.push_back(std::move(word));
    }
    const BadContentRun run = RunBinary(args, dir.path() / "stderr.txt");
    EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal << ":\n" << run.err;
    EXPECT_NE(run.exitStatus, -1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadContentTest,
    ::testing::Values(
        // The level page reads the sections for its route previews once the menu is up, a few
        // hundred frames into the default start.
        BadContentCase{"section_name_at_start", "sections.json", "/sections/1/name", "5", "--frames 400",
                       "sections.json: /sections/1/name must be a string, not a number"},
        BadContentCase{"section_name_on_the_level_page", "sections.json", "/sections/0/name", "5",
                       "--scene GameUI --frames 30",
                       "sections.json: /sections/0/name must be a string, not a number"},
        BadContentCase{"popup_animation_element", "ui/popups.json", "/animations/0/element", "1",
                       "--scene Game_levels --frames 30",
                       "popups.json: /animations/0/element must be a string, not a number"},
        // The ad framework's settings are read as the game starts, whatever the scene.
        BadContentCase{"ad_publisher", "ads/config.json", "/publisher", "\"Fernquill\"", "--frames 30",
                       "config.json: /publisher must be a whole number, not a string"},
        BadContentCase{"ad_address_not_on_the_web", "ads/config.json", "/addresses/storePage",
                       "\"file:///etc/passwd\"", "--frames 30",
                       "config.json: /addresses/storePage must be an http or https address"}),
    [](const auto& test) { return std::string(test.param.what); });

} // namespace
