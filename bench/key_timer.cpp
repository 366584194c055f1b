// qlm_key_timer: how long a program takes over one key, from outside it.
//
//   qlm_key_timer PID COMMAND...
//
// Runs COMMAND (which sends the key to the program PID, e.g. tmux
// send-keys), then watches the program until it has run and sleeps again:
// its main thread has woken for the key, and now every thread of it sleeps,
// waiting for its next key or pausing. Prints two figures in seconds: the
// wall time from just before COMMAND until then, and the program's own CPU
// time (user and system, all its threads, the ones that ended meanwhile
// too) in that time. The wall time holds the key's way through COMMAND and
// the terminal; the program draws everything before it sleeps, so the page
// then stands in its terminal.
//
// It looks every 0.2 ms, from /proc, so that it takes next to no CPU from
// the program it times. A program whose threads all sleep at two looks in a
// row, with no CPU time between them, has ended the key at the first.
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

std::int64_t cpu_ns(const std::string& task) {
  std::ifstream in(task + "/schedstat");
  std::int64_t ns = -1;
  in >> ns;
  return ns;
}

char state(const std::string& task) {
  std::ifstream in(task + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

// One look at the program's threads.
struct Look {
  bool found = false;      // the program still runs
  bool all_sleep = true;   // every thread of it sleeps
};

// Looks at every thread of the program; keeps the CPU time each was last
// seen with, so that a thread that ends keeps its share.
Look look(const std::string& pid, std::map<std::string, std::int64_t>& cpu_by_thread) {
  Look seen;
  const std::string tasks = "/proc/" + pid + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return seen;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = tasks + "/" + entry->d_name;
    const std::int64_t cpu = cpu_ns(task);
    if (cpu < 0) continue;  // ended just now
    cpu_by_thread[entry->d_name] = cpu;
    seen.found = true;
    if (state(task) != 'S') seen.all_sleep = false;
  }
  closedir(dir);
  return seen;
}

std::int64_t total(const std::map<std::string, std::int64_t>& cpu_by_thread) {
  std::int64_t sum = 0;
  for (const auto& [thread, cpu] : cpu_by_thread) sum += cpu;
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: qlm_key_timer PID COMMAND...\n", stderr);
    return 2;
  }
  const std::string pid = argv[1];
  const std::string main_thread = "/proc/" + pid + "/task/" + pid;
  std::map<std::string, std::int64_t> before;
  if (!look(pid, before).found) return std::perror(argv[1]), 1;
  const std::int64_t main_before = cpu_ns(main_thread);
  std::map<std::string, std::int64_t> cpu_by_thread = before;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const auto deadline = start + std::chrono::seconds(120);
  bool asleep = false;  // at the look before, with
  std::int64_t cpu_then = 0;
  std::chrono::steady_clock::time_point then;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    const Look seen = look(pid, cpu_by_thread);
    if (!seen.found) return std::fputs("qlm_key_timer: the program ended\n", stderr), 1;
    const std::int64_t cpu = total(cpu_by_thread);
    const bool woke = cpu_ns(main_thread) > main_before;
    if (asleep && seen.all_sleep && cpu == cpu_then) {
      std::printf("%.4f %.4f\n", std::chrono::duration<double>(then - start).count(),
                  static_cast<double>(cpu_then - total(before)) / 1e9);
      return 0;
    }
    asleep = woke && seen.all_sleep;
    cpu_then = cpu;
    then = now;
    if (now > deadline) return std::fputs("qlm_key_timer: no end\n", stderr), 1;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}
