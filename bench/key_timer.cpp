// qlm_key_timer: how long a program takes over one key, from outside it.
//
//   qlm_key_timer PID COMMAND...
//
// Runs COMMAND (which sends the key to the program PID, e.g. tmux
// send-keys), then watches the program until it has run and sleeps again:
// waiting for its next key, or pausing. Prints two figures in seconds: the
// wall time from just before COMMAND until then, and the program's own CPU
// time (user and system) in that time. The wall time holds the key's way
// through COMMAND and the terminal; the program draws everything before it
// sleeps, so the page then stands in its terminal.
//
// It looks every 0.2 ms, from /proc, so that it takes next to no CPU from
// the program it times.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::int64_t cpu_ns(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/schedstat");
  std::int64_t ns = -1;
  in >> ns;
  return ns;
}

char state(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: qlm_key_timer PID COMMAND...\n", stderr);
    return 2;
  }
  const std::string pid = argv[1];
  const std::int64_t cpu_before = cpu_ns(pid);
  if (cpu_before < 0) return std::perror(argv[1]), 1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const auto deadline = start + std::chrono::seconds(120);
  for (;;) {
    const std::int64_t cpu = cpu_ns(pid);
    if (cpu < 0) return std::fputs("qlm_key_timer: the program ended\n", stderr), 1;
    if (cpu > cpu_before && state(pid) == 'S') {
      const auto end = std::chrono::steady_clock::now();
      std::printf("%.4f %.4f\n", std::chrono::duration<double>(end - start).count(),
                  static_cast<double>(cpu_ns(pid) - cpu_before) / 1e9);
      return 0;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::fputs("qlm_key_timer: no end\n", stderr), 1;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}
