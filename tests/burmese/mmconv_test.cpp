// Runs the built mmconv binary as a label writer would, through a shell with redirected files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

ToolRun RunMmconv(const std::string& mode, const std::string& input) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mmconv_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "in", std::ios::binary) << input;
  std::string command = std::string("'") + MMCONV_PATH + "' " + mode + " < '" +
                        (dir / "in").string() + "' > '" + (dir / "out").string() + "' 2> '" +
                        (dir / "err").string() + "'";
  int status = std::system(command.c_str());
  ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "out"),
              ReadFile(dir / "err")};
  std::filesystem::remove_all(dir);
  return run;
}

struct ToolCase {
  const char* what;
  const char* mode;
  std::string input;
  std::string out;
  int exitCode;
  const char* errFragment;
};

TEST(MmconvTest, ConvertsEachLine) {
  const ToolCase cases[] = {
      {"uni2zg per line", "uni2zg", "\u1019\u103C\u1014\u103A\u1019\u102C\nabc\n",
       "\u103B\u1019\u1014\u1039\u1019\u102C\nabc\n", 0, ""},
      // Per line: the zero ends its line, so it becomes wa without seeing the line feed.
      {"zg2uni per line", "zg2uni", "x\u1040\n\u1041\u1040\n", "x\u101D\n\u1041\u1040\n", 0, ""},
      {"display without a final line feed", "display", "\\u1047\\u102C", "\u101B\u102C\n", 0, ""},
      {"expand keeps empty lines", "expand", "\\u1000\n\n\\u10\n", "\u1000\n\n\\u10\n", 0, ""},
      {"empty input", "uni2zg", "", "", 0, ""},
      {"invalid UTF-8 stops before the bad line", "uni2zg",
       "\u1019\u103C\n\u1019\xFF\u103C\nlater\n", "\u103B\u1019\n", 2, "line 2"},
      {"unknown mode", "frob", "abc\n", "", 1, "usage"},
  };
  for (const ToolCase& c : cases) {
    ToolRun run = RunMmconv(c.mode, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_NE(run.err.find(c.errFragment), std::string::npos) << c.what << ": " << run.err;
  }
}

}  // namespace
