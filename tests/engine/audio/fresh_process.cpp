/*
 * Reruns the current test alone by starting the same executable with a filter, and turns the
 * child's result into expectations in the parent. Two environment variables tell the child which
 * test it is there for and where to leave a marker file proving that it got there.
 */
#include "fresh_process.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace duvetta {
namespace {

constexpr const char* kTestVariable = "DUVETTA_FRESH_PROCESS_TEST";
constexpr const char* kMarkerVariable = "DUVETTA_FRESH_PROCESS_MARKER";

// Call only while a test is running; outside one, GoogleTest has no current test info and returns
// null.
std::string CurrentTestName() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

bool RanInFreshProcess(const EnvironmentOverrides& environment) {
  const std::string test = CurrentTestName();
  const char* childTest = std::getenv(kTestVariable);
  const char* marker = std::getenv(kMarkerVariable);
  if (childTest && marker && test == childTest) {
    std::ofstream(marker) << "ran\n";  // tells the parent the filter found this test
    return false;
  }

  // The process id and the counter keep marker names apart between concurrent test processes and
  // between calls in one process.
  static int runs = 0;
  const std::string markerPath = (std::filesystem::temp_directory_path() /
                                  ("duvetta-fresh-" + std::to_string(getpid()) + "-" + std::to_string(++runs)))
                                     .string();
  std::filesystem::remove(markerPath);

  EnvironmentOverrides overrides = environment;
  overrides.emplace_back(kTestVariable, test);
  overrides.emplace_back(kMarkerVariable, markerPath);
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    // Requiring '=' right after the name keeps an override of "A" from dropping "AB=1".
    for (const auto& [name, value] : overrides)
      replaced = replaced || (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=');
    if (!replaced) variables.emplace_back(*e);
  }
  for (const auto& [name, value] : overrides) variables.push_back(name + "=" + value);

  std::vector<std::string> arguments = {"/proc/self/exe", "--gtest_filter=" + test, "--gtest_brief=1"};
  // These arrays point into the strings above, so arguments and variables must not change until
  // the spawn.
  std::vector<char*> argv, envp;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data());
  EXPECT_EQ(spawned, 0) << "cannot start a child process for " << test;
  // Returning true keeps the body from running in the parent even when no child started.
  if (spawned != 0) return true;
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the run of " << test << " in its own process failed (its output is above)";
  // A filter that matches nothing can still exit with 0, so the exit status alone does not prove
  // that the test ran.
  EXPECT_TRUE(std::filesystem::exists(markerPath)) << "the child process did not run " << test;
  std::filesystem::remove(markerPath);
  return true;
}

}  // namespace duvetta
