// The game binary started the way a player or a script would start it, with bad flags, a screenshot
// that cannot be written, a display that is not there, and a signal in the middle of a run.
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/fixture.h"

extern char** environ;

namespace {

/// A started game binary whose standard output and error arrive through one pipe.
class Child {
public:
    /// `env` entries ("NAME=value") replace or add variables; "NAME=" with nothing after removes
    /// one. DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are removed unless given, so a window run
    /// draws offscreen on any machine.
    Child(const std::vector<std::string>& args, std::vector<std::string> env) {
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}) {
            env.insert(env.begin(), name);
        }
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            environment.emplace_back(*e);
        }
        for (const std::string& change : env) {
            const std::string name = change.substr(0, change.find('=') + 1);
            std::erase_if(environment, [&](const std::string& v) { return v.starts_with(name); });
            if (change.size() > name.size()) {
                environment.push_back(change);
            }
        }
        std::vector<std::string> argv{
            STEELRAIL_BINARY, "--ad-kinds", "rewarded", "--ad-latency", "0", "--ad-video-seconds", "5",
            "--consent",      "no"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (std::string& a : argv) {
            argp.push_back(a.data());
        }
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& v : environment) {
            envp.push_back(v.data());
        }
        envp.push_back(nullptr);

        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            execve(argp[0], argp.data(), envp.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) {
            close(out_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// Reads until `text` has appeared in the output, the output ends, or 60 s passed.
    bool ReadUntil(const std::string& text) {
        for (int waited = 0; output_.find(text) == std::string::npos && waited < 600; ++waited) {
            if (!ReadSome(100)) {
                break;
            }
        }
        return output_.find(text) != std::string::npos;
    }
    void Signal(int signal) { kill(pid_, signal); }
    /// Reads the rest of the output and returns the exit status (128 + n when killed by signal n).
    /// A child still running after `seconds` is killed, so a run that ignores its stop (or a
    /// start that blocks) fails the test instead of hanging it.
    int Wait(int seconds = 60) {
        bool ended = false;
        for (int waited = 0; waited < seconds * 10 && !ended; ++waited) {
            ended = !ReadSome(100);
        }
        if (!ended) {
            kill(pid_, SIGKILL);
            output_ += "\n(still running after " + std::to_string(seconds) + " s: killed)";
        }
        int raw = 0;
        while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status_;
    }
    const std::string& output() const { return output_; }

private:
    /// False once the output has ended; true after new output or `ms` of silence.
    bool ReadSome(int ms) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) {
            return true;
        }
        std::array<char, 4096> buffer{};
        const ssize_t n = read(out_, buffer.data(), buffer.size());
        if (n <= 0) {
            return false;
        }
        output_.append(buffer.data(), static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
    std::string output_;
};

/// Puts the case's folders into `text`: {TMP} is an empty temporary folder, {FILE} a plain file
/// in it, {CONTENT} the game's content.
std::string Expand(std::string text, const std::filesystem::path& tmp) {
    const std::string content = (std::filesystem::path(__FILE__).parent_path() / "../../content").string();
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{TMP}", tmp.string()},
                                     {"{FILE}", (tmp / "file.txt").string()},
                                     {"{CONTENT}", content}}) {
        for (size_t at; (at = text.find(key)) != std::string::npos;) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

/// Splits an expanded command line at spaces; a word `""` is an empty argument.
std::vector<std::string> Words(const std::string& line, const std::filesystem::path& tmp) {
    const std::string text = Expand(line, tmp);
    std::vector<std::string> words;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            const std::string word = text.substr(start, end - start);
            words.push_back(word == "\"\"" ? std::string() : word);
        }
        start = end + 1;
    }
    return words;
}

struct CommandCase {
    const char* args; // after --data-dir
    const char* env;  // "NAME=value" or ""
    int status;
    const char* message; // in the output
};

/// Names a failing case by its command line instead of its bytes.
[[maybe_unused]] void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << '"' << c.args << '"';
}

class CommandLineTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, EndsWithItsStatusAndSaysWhy) {
    const CommandCase c = GetParam();
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "file.txt") << "0 quit\n";
    const std::filesystem::path data = dir.path() / "data";
    std::vector<std::string> args{"--data-dir", data.string()};
    for (std::string& w : Words(c.args, dir.path())) {
        args.push_back(std::move(w));
    }
    Child child(args, *c.env ? Words(c.env, dir.path()) : std::vector<std::string>{});
    EXPECT_EQ(child.Wait(), c.status) << child.output();
    EXPECT_NE(child.output().find(Expand(c.message, dir.path())), std::string::npos) << child.output();
}

INSTANTIATE_TEST_SUITE_P(
    Flags, CommandLineTest,
    ::testing::Values(
        // NaN slips past a plain "less than the minimum" check; bounds read as numbers.
        CommandCase{"--headless --fps nan", "", 2, "'nan' is not a number from 1 to 1000"},
        CommandCase{"--headless --fps 1001", "", 2, "'1001' is not a number from 1 to 1000"},
        CommandCase{"--headless --seconds nan", "", 2, "--seconds: 'nan' is not a number 0 or more"},
        CommandCase{"--headless --seconds inf", "", 2, "'inf' is not a number 0 or more"},
        CommandCase{"--headless --frames -5", "", 2, "'-5' is not a whole number from 0 to"},
        CommandCase{"--headless --at-seconds nan --screenshot {TMP}/x.png", "", 2, "'nan' is not a number"},
        CommandCase{"--headless --max-fps -inf", "", 2, "'-inf' is not a number 0 or more"},
        CommandCase{"--headless --window-size 800x", "", 2,
                    "'800x' is not a size WxH, each side from 320 to 7680"},
        CommandCase{"--headless --window-size 100x600", "", 2, "'100x600' is not a size WxH"},
        CommandCase{"--headless --window-size 800*600", "", 2, "'800*600' is not a size WxH"},
        CommandCase{
            "--headless --scene Nowhere", "", 2,
            "there is no scene named 'Nowhere'; the scenes are Startup, TitlePage, GameUI, LoadingPage, "
            "TrainSelectionPage, TutorialMode, Game_levels, FreeMode-Unlimited"},
        CommandCase{"--headless --script {TMP}", "", 2, "is a folder, not a file"},
        CommandCase{"--headless --content-dir {TMP}/missing", "", 2, "there is no directory"},
        CommandCase{"--headless --content-dir {FILE}", "", 2, "is not a directory"},
        CommandCase{"--headless --offline --online", "", 2, "--offline excludes --online"},
        CommandCase{"--headless --ads-server file:///etc", "", 2,
                    "'file:///etc' is not an http or https address"},
        CommandCase{"--help", "", 0, "--content-dir"},
        // The run's clock: a date that does not exist is refused, not rolled into the next month.
        CommandCase{"--headless --now 2027-02-30T09:00:00", "", 2,
                    "'2027-02-30T09:00:00' is not a time like 2027-03-01T09:00:00"},
        CommandCase{"--headless --now tomorrow", "", 2, "'tomorrow' is not a time like"},
        CommandCase{"--headless --frames 2 --report json --now 2028-02-29T23:59:59Z", "", 0, "\"frames\":2"},
        // The flag wins over the variable: an empty folder named by the flag is the one read.
        CommandCase{"--headless --frames 2 --scene Game_levels --content-dir {TMP}",
                    "STEELRAIL_CONTENT={CONTENT}", 0, "content refused: {TMP}/trains.json is missing"},
        CommandCase{"--headless --frames 2 --scene Game_levels", "STEELRAIL_CONTENT={TMP}", 0,
                    "content refused: {TMP}/trains.json is missing"},
        // stb alone reported a full disk as a written PNG.
        CommandCase{"--headless --screenshot /dev/full --at-seconds 0", "", 1,
                    "screenshot /dev/full: cannot write the PNG"},
        CommandCase{"--headless --screenshot {TMP}/no/such/x.png --at-seconds 0", "", 1,
                    "cannot open the file"},
        // SDL would fall back to its offscreen driver: a game in a window nobody sees. (SDL's failed
        // X start leaks inside D-Bus, which is not ours to free.)
        CommandCase{"--frames 3", "DISPLAY=:987 ASAN_OPTIONS=detect_leaks=0", 1,
                    "cannot open a window on the display ':987'"}));

class RefusedAtOnceTest : public ::testing::TestWithParam<CommandCase> {};

// Each of these is refused before the run starts, so a few seconds are plenty: a start that blocks
// (a named pipe nobody writes to) or reads without end (/dev/zero) is killed and fails.
TEST_P(RefusedAtOnceTest, EndsWithItsStatusAndSaysWhy) {
    const CommandCase c = GetParam();
    testing_support::TempDir dir;
    const std::filesystem::path& tmp = dir.path();
    ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0600), 0) << std::strerror(errno);
    std::ofstream(tmp / "big.txt") << std::string(1024 * 1024, '#') << "\n";
    {
        std::ofstream bad(tmp / "bad.txt");
        for (int i = 1; i <= 25; ++i) {
            bad << i << " fly away\n";
        }
    }
    std::ofstream(tmp / "await.txt") << "0.5 await NoSuchButton\n1 state\n";
    std::vector<std::string> args{"--data-dir", (tmp / "data").string()};
    for (std::string& w : Words(c.args, tmp)) {
        args.push_back(std::move(w));
    }
    Child child(args, {});
    EXPECT_EQ(child.Wait(10), c.status) << child.output();
    EXPECT_NE(child.output().find(Expand(c.message, tmp)), std::string::npos) << child.output();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedAtOnceTest,
    ::testing::Values(
        CommandCase{"--headless --script {TMP}/fifo", "", 2,
                    "script {TMP}/fifo is a named pipe, not a regular file"},
        CommandCase{"--headless --script /dev/zero", "", 2, "script /dev/zero is a character device"},
        CommandCase{"--headless --script {TMP}/big.txt", "", 2,
                    "script {TMP}/big.txt has 1048577 bytes, more than the allowed 1048576"},
        CommandCase{"--headless --script {TMP}/missing.txt", "", 2, "script {TMP}/missing.txt is missing"},
        CommandCase{"--headless --script {TMP}/bad.txt", "", 2,
                    "line 20: unknown verb 'fly'\nsteelrail: script {TMP}/bad.txt: and 5 more bad lines, not "
                    "listed\nsteelrail: the run did not start"},
        // Past the type's end, a fraction, hex, a sign or nothing: each would once have wrapped,
        // been read another way, or been turned away in the parser's own words.
        CommandCase{"--headless --frames 9223372036854775808", "", 2,
                    "--frames: '9223372036854775808' is not a whole number from 0 to 9223372036854775807"},
        CommandCase{"--headless --frames 1.5", "", 2, "--frames: '1.5' is not a whole number from 0 to"},
        CommandCase{"--headless --seed \"\"", "", 2, "--seed: '' is not a whole number from 0 to 4294967295"},
        CommandCase{"--headless --seed 0x10", "", 2,
                    "--seed: '0x10' is not a whole number from 0 to 4294967295"},
        CommandCase{"--headless --seed 12abc", "", 2, "--seed: '12abc' is not a whole number"},
        CommandCase{"--headless --seed -1", "", 2, "--seed: '-1' is not a whole number from 0 to 4294967295"},
        CommandCase{"--headless --seed 4294967296", "", 2, "--seed: '4294967296' is not a whole number"},
        CommandCase{"--headless --level 0x3", "", 2, "--level: '0x3' is not a whole number from 1 to 10"},
        CommandCase{"--headless --level 1.5", "", 2, "--level: '1.5' is not a whole number from 1 to 10"},
        CommandCase{"--headless --level +3", "", 2, "--level: '+3' is not a whole number from 1 to 10"},
        CommandCase{"--headless --train -1", "", 2, "--train: '-1' is not a whole number from 0 to 6"},
        CommandCase{"--headless --theme 5", "", 2, "--theme: '5' is not a whole number from 0 to 4"},
        CommandCase{"--headless --max-fps 0x10", "", 2, "--max-fps: '0x10' is not a number 0 or more"},
        // The run's end comes while the script still waits: what the lines below were to do never ran.
        CommandCase{"--headless --seconds 2 --script {TMP}/await.txt", "", 1,
                    "script line 1: 'await NoSuchButton' was still waiting when the run ended at 2 s (it "
                    "waited 1.5 s of its 60 s time-out"},
        CommandCase{"--headless --frames 60 --script {TMP}/await.txt", "", 1,
                    "script line 1: 'await NoSuchButton' was still waiting when the run ended at 1 s"},
        // An await whose time never came was not waiting: a script may run longer than its run.
        CommandCase{"--headless --frames 3 --report json --script {TMP}/await.txt", "", 0, "\"frames\":3,"}));

struct SignalCase {
    const char* mode; // "--headless", or "--max-fps" for a window run
    int signal;
};

class StopSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StopSignalTest, EndsTheRunWithItsReportAndTheSignalsStatus) {
    const SignalCase c = GetParam();
    testing_support::TempDir dir;
    const std::string script = (dir.path() / "state.txt").string();
    std::ofstream(script) << "0 state\n";
    std::vector<std::string> args{
        c.mode,     "--seconds", "3600", "--report", "json", "--data-dir", (dir.path() / "data").string(),
        "--script", script};
    if (std::string(c.mode) == "--max-fps") {
        args.insert(args.begin() + 1, "30");
    }
    Child child(args, {});
    ASSERT_TRUE(child.ReadUntil("\"frames\":"))
        << "the run never reached its first frame: " << child.output();
    child.Signal(c.signal);
    EXPECT_EQ(child.Wait(), 128 + c.signal) << child.output();
    // The state line, then the report of the run cut short, which is further along.
    const size_t report = child.output().find("\"frames\":", child.output().find("\"frames\":") + 1);
    EXPECT_NE(report, std::string::npos) << "no report: " << child.output();
    EXPECT_NE(child.output().find("stopped by signal " + std::to_string(c.signal)), std::string::npos);
    // A store that was closed has folded its write-ahead log back; a killed one leaves it behind.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "settings.db"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "settings.db-wal"))
        << "the store was not closed";
}

INSTANTIATE_TEST_SUITE_P(Runs, StopSignalTest,
                         ::testing::Values(SignalCase{"--headless", SIGTERM},
                                           SignalCase{"--headless", SIGINT}, SignalCase{"--headless", SIGHUP},
                                           SignalCase{"--headless", SIGQUIT}, SignalCase{"--max-fps", SIGINT},
                                           SignalCase{"--max-fps", SIGTERM}, SignalCase{"--max-fps", SIGHUP},
                                           SignalCase{"--max-fps", SIGQUIT}));

} // namespace
