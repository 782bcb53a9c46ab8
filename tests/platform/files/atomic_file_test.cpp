/*
 * Checks writing, reading and tidying up a state file on the real file system. Each test works in
 * a temporary folder of its own, prepares files with Put and then looks at results, contents and
 * the number of entries left. Counting entries is how a forgotten temporary file is noticed.
 */
#include "platform/files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  static void Put(const fs::path& path, const std::string& text) { testing::WriteText(path, text); }
  static int Entries(const fs::path& folder) {
    return int(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
  testing::TempFolder temp_;
  // Must stay below temp_: members are initialised in the order of declaration, and this one reads
  // the path from it.
  const fs::path folder_ = temp_.path();
};

TEST_F(AtomicFileTest, WritesReplacesAndKeepsTheRequestedMode) {
  const fs::path file = folder_ / "state.json";
  // The first pair sets the type for the whole list, so the braces after it can convert. The
  // length 15 covers 6 letters, the NUL and 8 more characters; without it the text would end at
  // the NUL.
  for (auto [text, mode] : {std::pair<std::string, mode_t>{"first", 0600},
                            {std::string("second\0with nul", 15), 0644},
                            {"", 0600}}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(WriteFileAtomically(file, text, mode));
    FileReadResult read = ReadWholeFile(file);
    EXPECT_EQ(read.status, FileReadResult::Status::Ok);
    EXPECT_EQ(read.contents, text);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask leaves out the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, mode);
    // The passes replace the same file, so one entry must remain after each of them.
    EXPECT_EQ(Entries(folder_), 1) << "a temporary file was left behind";
  }
}

TEST_F(AtomicFileTest, FailedWriteReportsTheStepAndKeepsTheOldFile) {
  const fs::path existing = folder_ / "state.json";
  Put(existing, "old");
  const fs::path asFolder = folder_ / "taken";
  fs::create_directory(asFolder);
  const fs::path plainFile = folder_ / "plain";
  Put(plainFile, "x");

  struct Case {
    const char* name;
    fs::path target;
    const char* error;
  };
  const Case cases[] = {
      {"target is a folder", asFolder, "target is a folder"},
      {"folder missing", folder_ / "missing" / "state.json", "create temporary file"},
      {"folder is a file", plainFile / "state.json", "create temporary file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileWriteResult result = WriteFileAtomically(c.target, "new");
    EXPECT_FALSE(result);
    // The error has to name the step that failed; the rest of its wording is left open.
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
  EXPECT_TRUE(fs::is_directory(asFolder));
  EXPECT_EQ(ReadWholeFile(plainFile).contents, "x");

  // A folder the process may not write (root writes anywhere but sysfs).
  if (::geteuid() != 0) {
    // Taking write permission from the folder is enough to make the write fail, since the
    // temporary file has to be created there. The old contents can still be read.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(WriteFileAtomically(existing, "new"));
    EXPECT_EQ(ReadWholeFile(existing).contents, "old");
  } else {
    EXPECT_FALSE(WriteFileAtomically("/sys/atomic_file_test.json", "new"));
  }
  EXPECT_EQ(ReadWholeFile(existing).contents, "old");
}

TEST_F(AtomicFileTest, ReadTellsMissingFromFailed) {
  Put(folder_ / "present", "abc");
  EXPECT_EQ(ReadWholeFile(folder_ / "present").status, FileReadResult::Status::Ok);
  EXPECT_EQ(ReadWholeFile(folder_ / "absent").status, FileReadResult::Status::Missing);
  // A folder exists but cannot be read as a file, so it reports a failure with a reason and not a
  // missing file.
  FileReadResult dir = ReadWholeFile(folder_);
  EXPECT_EQ(dir.status, FileReadResult::Status::Failed);
  EXPECT_FALSE(dir.error.empty());
}

TEST_F(AtomicFileTest, RemovesOnlyItsOwnLeftovers) {
  const fs::path file = folder_ / "state.json";
  Put(file, "committed");
  Put(folder_ / "state.json.tmp-a1B2c3", "half");
  Put(folder_ / "state.json.tmp-Zz9yY8", "half");
  Put(folder_ / "state.json.tmp-toolong", "keep");
  Put(folder_ / "other.json.tmp-a1B2c3", "keep");
  // Only this file's name followed by .tmp- and six characters is removed. "toolong" has seven,
  // and other.json belongs to a different file, so both stay.
  EXPECT_EQ(RemoveLeftoverTemporaries(file), 2);
  // The committed file and the two that were kept.
  EXPECT_EQ(Entries(folder_), 3);
  EXPECT_EQ(ReadWholeFile(file).contents, "committed");
}

TEST_F(AtomicFileTest, SetsAsideACorruptFile) {
  const fs::path file = folder_ / "state.json";
  Put(file, "{garbage");
  const fs::path aside = SetAsideCorruptFile(file);
  EXPECT_EQ(aside, folder_ / "state.json.corrupt");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadWholeFile(aside).contents, "{garbage");
  // With nothing to move, the returned path is empty, so a caller can tell whether a file was set
  // aside.
  EXPECT_TRUE(SetAsideCorruptFile(folder_ / "absent").empty());
}

}  // namespace
}  // namespace platform
