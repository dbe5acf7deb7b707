/*
 * Starts programs by fork and exec, either gathering both output streams until they end or leaving
 * the program to an object that kills and reaps it. A program that cannot start looks to the
 * waiting caller like one that exited with 127. Reads from child programs and named pipes work
 * against a steady-clock deadline, looked at again before each wait. Helpers for temporary folders
 * and whole files complete the set.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

// In the child after fork: the program in place of this one, or exit code 127 when it cannot start.
[[noreturn]] void Exec(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  // The array borrows the strings of argv, and execvp finds its end by this null pointer.
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Unlike exit, this skips the exit handlers and stdio buffers copied from the parent, which
  // would otherwise run or be written twice.
  _exit(127);
}

template <class TimePoint>
std::chrono::milliseconds TimeLeft(TimePoint deadline) {
  // The cast drops fractions, so 0.9 ms left counts as 0 and callers treat the deadline as
  // reached.
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    for (const auto& name : options.unsetEnv)
      unsetenv(name.c_str());
    for (const auto& [k, v] : options.setEnv)
      setenv(k.c_str(), v.c_str(), 1);
    Exec(argv);
  }
  // The parent has to drop its own copies of the write ends: while one stays open, read never
  // reports the end of the output.
  close(outPipe[1]);
  close(errPipe[1]);
  ProcessResult result;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
  int open = 2;
  bool timedOut = false;
  while (open > 0) {
    const auto left = TimeLeft(deadline);
    if (left.count() <= 0) {
      timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // Both pipes are watched together, since a child blocked on a full error pipe would never
    // finish its output. A timeout or an interrupted poll goes back to the deadline check.
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        // poll skips entries with a negative descriptor, so the other stream can go on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  int status = 0;
  // Needed after the timeout's SIGKILL too, or the child would stay a zombie.
  waitpid(pid, &status, 0);
  result.exitCode = (!timedOut && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv) {
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    Exec(argv);
  }
}

BackgroundProcess::~BackgroundProcess() {
  Kill();
}

void BackgroundProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Makes a second Kill, such as the destructor's, do nothing; the system may have given the old
  // number to another process.
  pid_ = -1;
}

std::vector<std::string> ReadLinesFromPipe(const std::string& path, std::size_t lines,
                                           double timeoutSeconds) {
  std::vector<std::string> read;
  // Without O_NONBLOCK, open itself would block until a writer came, out of the deadline's reach.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return read;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  std::string partial;
  while (read.size() < lines) {
    const auto left = TimeLeft(deadline);
    if (left.count() <= 0) break;
    pollfd p = {fd, POLLIN, 0};
    // Until a writer opens the pipe, Linux reports it hung up: wait a little and ask again.
    if (poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 50))) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) {
      if (p.revents & POLLHUP) poll(nullptr, 0, 10);
      continue;
    }
    partial.append(buf, static_cast<std::size_t>(n));
    // Text after the last newline stays for the next read: "a\nb" yields "a" and keeps "b" until
    // its newline comes.
    for (std::size_t end; read.size() < lines && (end = partial.find('\n')) != std::string::npos;) {
      read.push_back(partial.substr(0, end));
      partial.erase(0, end + 1);
    }
  }
  close(fd);
  return read;
}

TempDir::TempDir(const std::string& label) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("rollbridge-" + label + "-XXXXXX")).string();
  // mkdtemp writes the name it chose over the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure instead of throwing, which in a destructor would
  // end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  // A file that cannot be opened gives an empty string, the same as an empty file.
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testing_support
