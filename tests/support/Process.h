#pragma once

// Runs a program to completion and captures what it printed, for tests of the real executable.

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exitCode = -1;  // -1 when killed by a signal or the timeout
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::map<std::string, std::string> setEnv;
  std::vector<std::string> unsetEnv;
  double timeoutSeconds = 120.0;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// A program left running while the test goes on, its output thrown away; killed with SIGKILL
// and reaped when the object goes (or at Kill()).
class BackgroundProcess {
 public:
  explicit BackgroundProcess(const std::vector<std::string>& argv);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;
  int pid() const { return pid_; }
  void Kill();

 private:
  int pid_ = -1;
};

// Reads `lines` lines from a named pipe as a program writes them, giving up after `timeoutSeconds`
// (a program that died before writing); returns what was read.
std::vector<std::string> ReadLinesFromPipe(const std::string& path, std::size_t lines, double timeoutSeconds);

// A fresh empty folder under the system's temporary folder, removed when the object dies.
class TempDir {
 public:
  explicit TempDir(const std::string& label);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace testing_support
