// A terminal that takes no output must not hold up a user's kill. The
// program runs on a pseudo-terminal whose other side is never read: PgDn and
// PgUp typed until the terminal takes no byte more, then SIGTERM or SIGHUP.
// The program must be gone within a second, with the exit code of the
// signal, and the terminal's modes as they were before it started.
//
// Run as: qlm_stalled_terminal PATH_TO_QLMVIEW DEMO_DIRECTORY
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string g_program;
fs::path g_demo;

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The program on the slave side of a fresh pseudo-terminal of 80x25, as
// the session's controlling terminal, in a copy of the demo lists.
class StalledTerminal : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("qlm-stalled-" + std::to_string(getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    for (const auto& entry : fs::directory_iterator(g_demo)) fs::copy_file(entry.path(), work_ / entry.path().filename());
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) run_program();
  }

  void TearDown() override {
    if (child_ > 0 && !reaped_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    fs::remove_all(work_);
  }

  [[noreturn]] void run_program() {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    close(master_);
    close(slave_);
    if (chdir(work_.c_str()) != 0) _exit(120);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    execl(g_program.c_str(), g_program.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }

  // The program took the terminal once its modes are raw.
  bool wait_until_taken() {
    const auto until = Clock::now() + 10s;
    while (Clock::now() < until) {
      termios now{};
      if (tcgetattr(slave_, &now) == 0 && (now.c_lflag & ECHO) == 0) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  void type(std::string_view keys) {
    const ssize_t written = write(master_, keys.data(), keys.size());
    (void)written;  // keys the program does not take now are no matter
  }

  // The terminal takes no output: a byte written on the program's side
  // finds no room, twice, with keys that redraw the page typed between.
  bool terminal_full() {
    const std::string slave_path = ptsname(master_);
    const int probe = open(slave_path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (probe < 0) return false;
    int full = 0;
    const auto until = Clock::now() + 20s;
    while (full < 2 && Clock::now() < until) {
      for (int i = 0; i < 10; ++i) type("\x1b[6~\x1b[5~");
      std::this_thread::sleep_for(100ms);
      const bool no_room = write(probe, " ", 1) < 0 && errno == EAGAIN;
      full = no_room ? full + 1 : 0;
    }
    close(probe);
    return full == 2;
  }

  // The child's wait status once it is gone, or -1 after the limit.
  int wait_for_end(Clock::duration limit, Clock::duration& took) {
    const auto start = Clock::now();
    while (Clock::now() - start < limit) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        reaped_ = true;
        took = Clock::now() - start;
        return status;
      }
      std::this_thread::sleep_for(2ms);
    }
    took = Clock::now() - start;
    return -1;
  }

  fs::path work_;
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  pid_t child_ = -1;
  bool reaped_ = false;
};

TEST_P(StalledTerminal, ASignalEndsTheProgramWithinASecondAndTheModesComeBack) {
  const auto [signal_number, exit_code] = GetParam();
  ASSERT_TRUE(wait_until_taken()) << "the program never took the terminal";
  type("1");  // the first list, whose pages PgDn and PgUp draw anew
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(terminal_full()) << "the terminal never filled";
  int status = 0;
  ASSERT_EQ(waitpid(child_, &status, WNOHANG), 0) << "the program ended before the signal";

  kill(child_, signal_number);
  Clock::duration took{};
  status = wait_for_end(5s, took);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  ASSERT_NE(status, -1) << "still running 5 s after " << strsignal(signal_number);
  std::printf("   %s: ended %lld ms after the signal\n", strsignal(signal_number), static_cast<long long>(ms));
  ASSERT_TRUE(WIFEXITED(status)) << "died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), exit_code);
  EXPECT_LT(took, 1s);
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(same_modes(before_, after)) << "the terminal's modes did not come back";
}

INSTANTIATE_TEST_SUITE_P(Endings, StalledTerminal,
                         ::testing::Values(std::pair{SIGTERM, 143}, std::pair{SIGHUP, 129}),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param.first)); });

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s QLMVIEW DEMO_DIRECTORY\n", argv[0]);
    return 2;
  }
  g_program = fs::absolute(argv[1]).string();
  g_demo = argv[2];
  return RUN_ALL_TESTS();
}
