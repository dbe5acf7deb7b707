#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "TempFolder.h"
#include "engine/storage/FilePreferences.h"

namespace {

// The text written with counter n: long enough that a torn write would show, and naming n at
// both ends so that a mix of two versions would too.
std::string TextFor(int n) {
  const std::string mark = std::to_string(n);
  return "begin " + mark + " " + std::string(6000, static_cast<char>('a' + n % 26)) + " end " + mark;
}

// The counter that a whole text was written with, or -1.
int CounterOf(const std::string& text) {
  int n = -1;
  if (std::sscanf(text.c_str(), "begin %d ", &n) != 1 || n < 0) return -1;
  return text == TextFor(n) ? n : -1;
}

// Tells the parent through `ready` once its first counter is stored, then writes until killed.
[[noreturn]] void WriteForever(const std::filesystem::path& folder, int ready, pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);  // the test is gone already
  engine::FilePreferences prefs(folder);
  for (int n = prefs.GetInt("counter", 0) + 1; n < 1000000; ++n) {
    prefs.SetInt("counter", n);
    if (ready >= 0) {
      const char byte = 1;
      if (::write(ready, &byte, 1) != 1) ::_exit(1);
      ::close(ready);
      ready = -1;
    }
    prefs.SetString("text", TextFor(n));
  }
  ::_exit(0);
}

TEST(FilePreferences, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  storage_test::TempFolder t;
  {
    engine::FilePreferences start(t.path());
    start.SetInt("counter", 0);
    start.SetString("text", TextFor(0));
  }
  std::mt19937 random(20260101);
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
  int last = 0;
  int lastText = 0;
  int rounds = 0;
  for (; rounds < 200; ++rounds) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      WriteForever(t.path(), pipeEnds[1], parent);
    }
    ::close(pipeEnds[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipeEnds[0], &byte, 1), 1) << "round " << rounds << ": the writer did not start";
    ::close(pipeEnds[0]);
    // From here on the writer is in its loop; the kill falls anywhere in it.
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::FilePreferences after(t.path());
    ASSERT_TRUE(after.problems().empty()) << "round " << rounds << ": " << after.problems()[0];
    const int counter = after.GetInt("counter", -1);
    const int textCounter = CounterOf(after.GetString("text"));
    // Never torn, never lost once written, never ahead of the counter written before it; and
    // every round stored at least one new counter.
    ASSERT_GT(counter, last) << "round " << rounds;
    ASSERT_GE(textCounter, 0) << "round " << rounds << ": the text is not whole";
    ASSERT_GE(textCounter, lastText) << "round " << rounds;
    ASSERT_LE(textCounter, counter) << "round " << rounds;
    ASSERT_EQ(storage_test::FilesStartingWith(t.path(), "prefs.json.tmp-"), std::vector<std::string>{})
        << "round " << rounds;
    last = counter;
    lastText = textCounter;
  }
  EXPECT_EQ(rounds, 200);
  EXPECT_EQ(storage_test::FilesStartingWith(t.path(), ""), std::vector<std::string>{"prefs.json"});
}

}  // namespace
