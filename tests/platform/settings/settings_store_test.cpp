/*
 * Checks typed settings from memory to disk and back, including what happens when the file is
 * damaged or cannot be written. Changes live in memory until Save, and a store reads its file when
 * constructed, so the tests write through one store and open another on the same path to see what
 * was really saved. A damaged file must open as empty with a logged error, and a failed save must
 * leave both memory and the old file as they were. SettingsValues supplies the expected contents
 * and their JSON text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "../files/temp_folder.h"
#include "engine/log.h"
#include "platform/settings/file_settings_store.h"
#include "platform/settings/memory_settings_store.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// The same behaviour is required of the desktop store and the test double.
TEST(SettingsStore, TypedValuesDefaultsAndDeletion) {
  TempFolder temp;
  std::vector<std::pair<const char*, std::unique_ptr<SettingsStore>>> stores;
  stores.emplace_back("memory", std::make_unique<MemorySettingsStore>());
  stores.emplace_back("file", std::make_unique<FileSettingsStore>(temp / "settings.json"));
  for (auto& [name, store] : stores) {
    SCOPED_TRACE(name);
    SettingsStore& s = *store;
    EXPECT_EQ(s.GetString("UserName", "Error"), "Error");
    // Without a default argument a missing integer reads as 0.
    EXPECT_EQ(s.GetInt("RememberMe"), 0);
    EXPECT_EQ(s.GetInt("RememberMe", 7), 7);
    EXPECT_EQ(s.GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_FALSE(s.HasKey("UserName"));

    s.SetString("UserName", "mg mg");
    s.SetInt("RememberMe", 1);
    // 0.25 and 0.5 are exact in binary, so plain equality is enough for the floats here.
    s.SetFloat("Volume", 0.25f);
    EXPECT_EQ(s.GetString("UserName", "Error"), "mg mg");
    EXPECT_EQ(s.GetInt("RememberMe"), 1);
    EXPECT_EQ(s.GetFloat("Volume"), 0.25f);
    EXPECT_TRUE(s.HasKey("UserName"));

    // A value of another type reads as the default; setting replaces the type.
    EXPECT_EQ(s.GetInt("UserName", -1), -1);
    EXPECT_EQ(s.GetString("RememberMe", "d"), "d");
    EXPECT_EQ(s.GetInt("Volume", -1), -1);
    s.SetInt("UserName", 5);
    EXPECT_EQ(s.GetInt("UserName"), 5);
    EXPECT_EQ(s.GetString("UserName", "gone"), "gone");

    s.DeleteKey("UserName");
    // Deleting a key that was never set must do nothing.
    s.DeleteKey("NeverSet");
    EXPECT_FALSE(s.HasKey("UserName"));
    EXPECT_TRUE(s.HasKey("RememberMe"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("RememberMe"));
    EXPECT_FALSE(s.HasKey("Volume"));
  }
}

TEST(FileSettingsStore, SavedValuesSurviveReopenWithTheirTypes) {
  TempFolder temp;
  const fs::path file = temp / "settings.json";
  {
    FileSettingsStore store(file);
    // The values in this block are ones that a careless text format would lose: the ends of the
    // int range, a float that looks like an integer, 0.1 with no exact binary form, and NaN and
    // infinity, for which JSON has no number.
    store.SetInt("max", INT_MAX);
    store.SetInt("min", INT_MIN);
    store.SetInt("one", 1);
    store.SetFloat("oneFloat", 1.0f);
    store.SetFloat("tenth", 0.1f);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
    // A string that looks like a number must come back as a string; GetInt on it below still gives
    // the default.
    store.SetString("UserBalance", "1500.5");
    store.SetString("UserFullName", "\xe1\x80\x99\xe1\x80\xb2 \"quoted\"\n\ttab");
    store.SetString("", "empty key");
    store.SetString("emptyValue", "");
    ASSERT_TRUE(store.Save());
    // Set after Save and never saved, so closing the store must drop it; the reopened store is
    // checked for its absence.
    store.SetString("unsaved", "lost on purpose");
  }
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  engine::ScopedLogCapture log;
  FileSettingsStore reopened(file);
  // Opening an intact file logs nothing at all.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
  EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
  EXPECT_EQ(reopened.GetInt("one"), 1);
  EXPECT_EQ(reopened.GetFloat("one", -1), -1) << "an integer came back as a float";
  EXPECT_EQ(reopened.GetFloat("oneFloat"), 1.0f);
  EXPECT_EQ(reopened.GetInt("oneFloat", -1), -1) << "a float came back as an integer";
  EXPECT_EQ(reopened.GetFloat("tenth"), 0.1f);
  // NaN compares unequal to itself, so equality cannot be used here.
  EXPECT_TRUE(std::isnan(reopened.GetFloat("nan")));
  EXPECT_EQ(reopened.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(reopened.GetString("UserBalance"), "1500.5");
  EXPECT_EQ(reopened.GetInt("UserBalance", -1), -1);
  EXPECT_EQ(reopened.GetString("UserFullName"), "\xe1\x80\x99\xe1\x80\xb2 \"quoted\"\n\ttab");
  EXPECT_EQ(reopened.GetString(""), "empty key");
  EXPECT_TRUE(reopened.HasKey("emptyValue"));
  EXPECT_FALSE(reopened.HasKey("unsaved"));

  // DeleteAll changes only memory; the Save after it is what empties the file seen by the next
  // store.
  reopened.DeleteAll();
  ASSERT_TRUE(reopened.Save());
  EXPECT_EQ(FileSettingsStore(file).Values().Size(), 0u);
}

TEST(FileSettingsStore, SaveCreatesAMissingFolder) {
  TempFolder temp;
  // Two folder levels are missing, so creating just the immediate parent would not be enough.
  const fs::path file = temp / "new" / "deeper" / "settings.json";
  FileSettingsStore store(file);
  store.SetInt("Profile", 3);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(FileSettingsStore(file).GetInt("Profile"), 3);
}

// What a store opened after a crash or damage holds, and what it logs.
TEST(FileSettingsStore, OpensDamagedFilesAsOldOrEmpty) {
  // Not empty on purpose: a store that lost everything then compares unequal to it.
  SettingsValues committed;
  committed.Set("UserId", std::string("USR1"));
  committed.Set("Profile", 2);
  const std::string good = committed.ToJson();

  struct Case {
    const char* name;
    // Puts the folder into the state under test, given the path the store will open; it may also
    // create files next to that path.
    std::function<void(const fs::path& file)> arrange;
    // True when the store must open with the committed values, false when it must open empty.
    bool keepsCommitted;
    const char* error;  // nullptr: no error expected
  };
  // Several contents carry "SECRET-SIGN", which must not appear in the log. The integer 4294967296
  // is 2^32, so cutting it to 32 bits would silently give 0; it must be refused instead. 1E400 is
  // above the largest double, about 1.8E308.
  const Case cases[] = {
      {"clean", [&](const fs::path& f) { WriteText(f, good); }, true, nullptr},
      {"crash before rename leaves a temporary file",
       [&](const fs::path& f) {
         WriteText(f, good);
         // Half of the JSON under a temporary name, as if the process stopped while writing. The
         // complete file beside it must win, and the leftover must be gone after opening.
         WriteText(f.string() + ".tmp-Ab12Cd", good.substr(0, good.size() / 2));
       },
       true, nullptr},
      {"crash on the first save",
       [&](const fs::path& f) { WriteText(f.string() + ".tmp-Ab12Cd", "{"); }, false, nullptr},
      {"empty file", [&](const fs::path& f) { WriteText(f, ""); }, false, "is corrupt"},
      {"garbage", [&](const fs::path& f) { WriteText(f, "\x01\xff SECRET-SIGN \x7f"); }, false,
       "is corrupt"},
      {"array", [&](const fs::path& f) { WriteText(f, "[1,2]"); }, false, "not an object"},
      {"unknown format", [&](const fs::path& f) { WriteText(f, R"({"format":9})"); }, false,
       "unknown format"},
      {"wrong value type",
       [&](const fs::path& f) { WriteText(f, R"({"format":1,"ints":{"a":"SECRET-SIGN"}})"); },
       false, "wrong type"},
      {"integer out of range",
       [&](const fs::path& f) { WriteText(f, R"({"format":1,"ints":{"a":4294967296}})"); }, false,
       "wrong type"},
      {"number beyond double range",
       [&](const fs::path& f) { WriteText(f, R"({"format":1,"floats":{"a":1E400}})"); }, false,
       "out of range"},
      {"key in two sections",
       [&](const fs::path& f) {
         // Each section is valid by itself, but the key "a" would have both an integer and a
         // string value, so the whole file is refused.
         WriteText(f, R"({"format":1,"ints":{"a":1},"strings":{"a":"b"}})");
       },
       false, "two sections"},
      {"file is a folder", [&](const fs::path& f) { fs::create_directory(f); }, false,
       "could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path file = temp / "settings.json";
    c.arrange(file);
    // Started after arrange and before the store is built, because the messages of interest come
    // from the constructor.
    engine::ScopedLogCapture log;
    FileSettingsStore store(file);
    EXPECT_EQ(store.Values() == committed, c.keepsCommitted);
    // Differing from the committed values is not enough: a partly read file would differ too, so
    // the size must be 0.
    if (!c.keepsCommitted) {
      EXPECT_EQ(store.Values().Size(), 0u);
    }
    bool sawError = false;
    for (const engine::LogLine& line : log.Lines()) {
      EXPECT_EQ(line.text.find("SECRET-SIGN"), std::string::npos) << "file content was logged";
      // Lines below error level are allowed in every case. An error line must give both the reason
      // and the path of the file.
      if (line.level == engine::LogLevel::Error) {
        sawError = true;
        if (c.error) {
          EXPECT_NE(line.text.find(c.error), std::string::npos) << line.text;
          EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
        }
      }
    }
    // Works both ways: damage must be reported, and a clean file or a leftover temporary file must
    // not raise an error.
    EXPECT_EQ(sawError, c.error != nullptr);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp-Ab12Cd")) << "leftover not cleaned up";
  }
}

// Every cut of a saved file (as a torn write on a file system without atomic rename would
// leave) opens as empty with an error, never as a partial set of values or a crash.
TEST(FileSettingsStore, EveryTruncationOpensEmpty) {
  TempFolder temp;
  const fs::path file = temp / "settings.json";
  SettingsValues values;
  values.Set("UserName", std::string("player"));
  values.Set("CurrentLevel", 4);
  values.Set("Volume", 0.75f);
  const std::string full = values.ToJson();
  // The loop bound below relies on the text ending in a line feed.
  ASSERT_EQ(full.back(), '\n');
  // Stops at size - 2, because cutting off just the final line feed leaves complete JSON. For a
  // text of 10 bytes the cuts run from 0, an empty file, to 8, which also loses the last character
  // before the line feed.
  for (std::size_t cut = 0; cut + 1 < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    WriteText(file, full.substr(0, cut));
    engine::ScopedLogCapture log;
    FileSettingsStore store(file);
    EXPECT_EQ(store.Values().Size(), 0u);
    EXPECT_TRUE(log.Contains("is corrupt"));
    EXPECT_TRUE(fs::exists(file.string() + ".corrupt"));
  }
}

TEST(FileSettingsStore, DamagedFileIsKeptAsideAndTheNextSaveWorks) {
  TempFolder temp;
  const fs::path file = temp / "settings.json";
  WriteText(file, "{\"format\":1,\"strings\":{\"UserName\":\"pla");
  FileSettingsStore store(file);
  // The copy must be byte for byte what was found, and it exists as soon as the store is opened,
  // before any save could overwrite the original.
  EXPECT_EQ(ReadText(file.string() + ".corrupt"), "{\"format\":1,\"strings\":{\"UserName\":\"pla");
  store.SetString("UserName", "player");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(FileSettingsStore(file).GetString("UserName"), "player");
}

TEST(FileSettingsStore, FailedSaveLogsAndKeepsMemoryAndDisk) {
  TempFolder temp;
  // A regular file used as a parent folder below, so the settings path under it can neither exist
  // nor be created.
  WriteText(temp / "blocker", "not a folder");
  struct Case {
    const char* name;
    fs::path file;
  };
  std::vector<Case> cases = {
      {"folder path is a file", temp / "blocker" / "settings.json"},
      {"file path is a folder", temp.path()},
  };
  // Permission bits do not stop root, so a locked folder would not make the save fail and another
  // path is needed.
  if (::geteuid() == 0) {
    cases.push_back({"read-only folder", "/sys/settings.json"});  // even root cannot write there
  } else {
    fs::create_directory(temp / "locked");
    // Written before the folder is locked, as no file can be created there afterwards. It gives
    // the test an existing file whose content must survive the failed save.
    WriteText(temp / "locked" / "settings.json", SettingsValues().ToJson());
    // Read and execute stay, so the store can still open the file; without write permission no
    // file can be created, renamed or removed in the folder.
    fs::permissions(temp / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({"read-only folder", temp / "locked" / "settings.json"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ScopedLogCapture log;
    FileSettingsStore store(c.file);
    // Empty when there is no regular file at the path; the comparison after the save is then
    // skipped.
    const std::string before = fs::is_regular_file(c.file) ? ReadText(c.file) : "";
    store.SetString("UserBalance", "20");
    store.SetInt("Profile", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("Settings could not be saved to " + c.file.string())) << c.file;
    // The values stay usable in memory after the failure.
    EXPECT_EQ(store.GetString("UserBalance"), "20");
    EXPECT_EQ(store.GetInt("Profile"), 1);
    if (fs::is_regular_file(c.file)) {
      EXPECT_EQ(ReadText(c.file), before);
    }
  }
}

TEST(MemorySettingsStore, SaveSnapshotsAndCanFail) {
  MemorySettingsStore store;
  store.SetString("Telegram", "support");
  // Saved gives what the last successful Save stored, so a value that was only set is not in it
  // yet.
  EXPECT_FALSE(store.Saved().Has("Telegram"));
  ASSERT_TRUE(store.Save());
  store.SetString("Viber", "viber://x");
  EXPECT_TRUE(store.Saved().Has("Telegram"));
  // Viber was set after the Save, so the snapshot must be a copy and not a view of the live
  // values.
  EXPECT_FALSE(store.Saved().Has("Viber"));
  EXPECT_EQ(store.SaveCount(), 1);

  // From here Save reports failure and logs as a real store would, while the snapshot stays as it
  // was and the live values keep the unsaved key.
  store.SetSaveFails(true);
  engine::ScopedLogCapture log;
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(log.Contains("could not be saved"));
  EXPECT_FALSE(store.Saved().Has("Viber"));
  EXPECT_TRUE(store.HasKey("Viber"));
}

}  // namespace
}  // namespace platform
