/*
 * Checks that secrets can be stored, replaced, deleted and read back, and that neither their
 * values nor damaged file content reach the log. One test runs the memory and file stores through
 * the same steps; the others cover what only a file has: permissions, reopening, corruption and
 * failed writes. The last checks that the desktop opener chooses the file store when no session
 * bus can be reached. Most tests capture the log around the store calls and finish by searching it
 * for fragments of the secrets.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "../files/temp_folder.h"
#include "engine/log.h"
#include "platform/secure/desktop_secure_store.h"
#include "platform/secure/file_secure_store.h"
#include "platform/secure/memory_secure_store.h"
#include "platform/settings/file_settings_store.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// ExpectNoSecretLogged searches for "TOKEN-7f3a9c" and "WORD-42", so these two values must keep
// those fragments or the check finds nothing to object to.
constexpr const char* kToken = "eyJhbGciOiJIUzI1NiJ9.TOKEN-7f3a9c.sig";
constexpr const char* kPassword = "p@ss-WORD-42";

// The mask drops the file type bits, leaving a value that compares directly with octal permissions
// such as 0600.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// Searching for fragments rather than whole values also catches a secret that was logged only in
// part.
void ExpectNoSecretLogged(const engine::ScopedLogCapture& log) {
  for (const engine::LogLine& line : log.Lines()) {
    EXPECT_EQ(line.text.find("TOKEN-7f3a9c"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("WORD-42"), std::string::npos) << line.text;
  }
}

// The file store and the test double keep the same contract.
TEST(SecureStore, GetSetDeleteAndRefusals) {
  TempFolder temp;
  std::vector<std::pair<const char*, std::unique_ptr<SecureStore>>> stores;
  stores.emplace_back("memory", std::make_unique<MemorySecureStore>());
  stores.emplace_back("file", std::make_unique<FileSecureStore>(temp / kSecureStoreFileName));
  for (auto& [kind, store] : stores) {
    SCOPED_TRACE(kind);
    // A new capture for each store, so a refusal message from the memory store cannot satisfy the
    // check for the file store.
    engine::ScopedLogCapture log;
    SecureStore& s = *store;
    EXPECT_EQ(s.Get("LongLiveTokens"), std::nullopt);
    // Written first so that the next Set has to replace an existing entry rather than add one.
    ASSERT_TRUE(s.Set("LongLiveTokens", "old"));
    ASSERT_TRUE(s.Set("LongLiveTokens", kToken));
    ASSERT_TRUE(s.Set("Password", kPassword));
    EXPECT_EQ(s.Get("LongLiveTokens"), kToken);
    EXPECT_EQ(s.Get("Password"), kPassword);

    struct Refusal {
      std::string name, value;
      const char* why;
    };
    // The explicit length 17 covers 12 characters, the NUL and "tail"; without it the string would
    // end at the NUL and be a valid value.
    const Refusal refusals[] = {
        {"", "x", "no name"},
        {"LongLiveTokens", std::string("TOKEN-7f3a9c\0tail", 17), "NUL"},
        {"LongLiveTokens", "TOKEN-7f3a9c\xff", "not UTF-8"},
        {"bad\xc0name", "x", "name is not UTF-8"},
    };
    // Each refusal must log its reason. Two of the refused values carry the token fragment, so a
    // message that quoted the value would fail the check at the end of the loop.
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(r.why);
      EXPECT_FALSE(s.Set(r.name, r.value));
      EXPECT_TRUE(log.Contains(r.why));
    }
    EXPECT_EQ(s.Get("LongLiveTokens"), kToken) << "a refused write changed the stored value";

    EXPECT_TRUE(s.Delete("Password"));
    EXPECT_EQ(s.Get("Password"), std::nullopt);
    EXPECT_TRUE(s.Delete("Password")) << "deleting an absent entry is not a failure";
    EXPECT_EQ(s.Get("LongLiveTokens"), kToken);
    ExpectNoSecretLogged(log);
  }
}

TEST(FileSecureStore, SurvivesReopenOwnerOnlyAndApartFromSettings) {
  TempFolder temp;
  const fs::path file = temp / kSecureStoreFileName;
  engine::ScopedLogCapture log;
  {
    FileSecureStore secure(file);
    FileSettingsStore settings(temp / kSettingsFileName);
    ASSERT_TRUE(secure.Set("LongLiveTokens", kToken));
    ASSERT_TRUE(secure.Set("Password", kPassword));
    ASSERT_TRUE(secure.Set("Burmese", "\xe1\x80\x99\xe1\x80\xb2"));
    settings.SetString("Username", "player");
    settings.SetInt("RememberMe", 1);
    ASSERT_TRUE(settings.Save());
    // The secure store has no separate save step here: the file is already on disk after Set. The
    // mode is checked again after Delete because that rewrites the content too.
    EXPECT_EQ(ModeOf(file), 0600u);
    ASSERT_TRUE(secure.Delete("Password"));
    EXPECT_EQ(ModeOf(file), 0600u);
  }
  FileSecureStore reopened(file);
  EXPECT_EQ(reopened.Get("LongLiveTokens"), kToken);
  EXPECT_EQ(reopened.Get("Password"), std::nullopt);
  EXPECT_EQ(reopened.Get("Burmese"), "\xe1\x80\x99\xe1\x80\xb2");

  // The settings file must hold the ordinary value but neither secret, nor even the name under
  // which the token is kept.
  const std::string settingsText = ReadText(temp / kSettingsFileName);
  EXPECT_NE(settingsText.find("player"), std::string::npos);
  EXPECT_EQ(settingsText.find("TOKEN-7f3a9c"), std::string::npos);
  EXPECT_EQ(settingsText.find("WORD-42"), std::string::npos);
  EXPECT_EQ(settingsText.find("LongLiveTokens"), std::string::npos);
  ExpectNoSecretLogged(log);
}

TEST(FileSecureStore, TightensAFileOthersCouldRead) {
  TempFolder temp;
  const fs::path file = temp / kSecureStoreFileName;
  { ASSERT_TRUE(FileSecureStore(file).Set("LongLiveTokens", kToken)); }
  // This is mode 0644, which lets group and others read the file.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  engine::ScopedLogCapture log;
  FileSecureStore reopened(file);
  // Opening alone must tighten the mode; nothing has been written through the reopened store yet.
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_TRUE(log.Contains("made it owner-only"));
  EXPECT_EQ(reopened.Get("LongLiveTokens"), kToken);
}

TEST(FileSecureStore, DamagedFileOpensEmptyWithoutLoggingItsContent) {
  // In order: JSON cut inside a string, text that is not JSON, an array where a string belongs, no
  // format number, and a number beyond the range of a double. The last uses the token fragment as
  // a key, so an error message that quotes the key is caught as well.
  const char* contents[] = {
      "{\"format\":1,\"secrets\":{\"LongLiveTokens\":\"TOKEN-7f3a9c",  // cut short
      "TOKEN-7f3a9c WORD-42 garbage",
      "{\"format\":1,\"secrets\":{\"LongLiveTokens\":[\"TOKEN-7f3a9c\"]}}",
      "{\"secrets\":{}}",
      "{\"format\":1,\"secrets\":{\"TOKEN-7f3a9c\":1E999}}",
  };
  for (const char* text : contents) {
    SCOPED_TRACE(text);
    TempFolder temp;
    const fs::path file = temp / kSecureStoreFileName;
    WriteText(file, text);
    // Owner-only from the start, so that only the damage, not the permissions, is under test.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    engine::ScopedLogCapture log;
    FileSecureStore store(file);
    EXPECT_EQ(store.Get("LongLiveTokens"), std::nullopt);
    EXPECT_TRUE(log.Contains("Secure store file " + file.string() + " is corrupt"));
    ExpectNoSecretLogged(log);
    // The copy set aside still holds the damaged content, secrets included, so it needs the same
    // owner-only mode.
    EXPECT_EQ(ModeOf(file.string() + ".corrupt"), 0600u);
    // Corruption must not leave the store unusable: the next write succeeds and a second store
    // reads it from disk.
    ASSERT_TRUE(store.Set("LongLiveTokens", "fresh"));
    EXPECT_EQ(FileSecureStore(file).Get("LongLiveTokens"), "fresh");
  }
}

TEST(FileSecureStore, FailedWriteKeepsTheOldValue) {
  TempFolder temp;
  const fs::path folder = temp / "data";
  FileSecureStore store(folder / kSecureStoreFileName);
  // The data folder does not exist yet, so this first write also has to create it.
  ASSERT_TRUE(store.Set("LongLiveTokens", kToken));
  // The folder turns into a file: every later write must fail.
  fs::remove_all(folder);
  WriteText(folder, "a file where the folder was");

  engine::ScopedLogCapture log;
  EXPECT_FALSE(store.Set("LongLiveTokens", "TOKEN-7f3a9c-new"));
  EXPECT_FALSE(store.Delete("LongLiveTokens"));
  // The file is gone by now, so this value comes from memory: the failed Set did not replace it
  // and the failed Delete did not remove it.
  EXPECT_EQ(store.Get("LongLiveTokens"), kToken);
  EXPECT_TRUE(log.Contains("cannot store \"LongLiveTokens\""));
  EXPECT_TRUE(log.Contains("cannot delete \"LongLiveTokens\""));

  FileSecureStore onAFolder(temp.path());
  EXPECT_FALSE(onAFolder.Set("LongLiveTokens", kToken));
  // A first write that fails must not leave an entry visible in memory.
  EXPECT_EQ(onAFolder.Get("LongLiveTokens"), std::nullopt);
  ExpectNoSecretLogged(log);
}

TEST(DesktopSecureStore, FallsBackToItsOwnFileWithoutASecretService) {
  // The bus address names a socket that does not exist, and the runtime folder is unset so that no
  // bus is found there instead. Both changes last for the rest of the process.
  TempFolder temp;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (temp / "no-bus").string()).c_str(), 1);
  ::unsetenv("XDG_RUNTIME_DIR");
  engine::ScopedLogCapture log;
  std::unique_ptr<SecureStore> store = OpenDesktopSecureStore(temp.path());
  // The cast gives null for any other kind of store, which is how the test tells that the fallback
  // was taken.
  auto* file = dynamic_cast<FileSecureStore*>(store.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->File(), temp / kSecureStoreFileName);
  EXPECT_NE(file->File(), temp / kSettingsFileName);
  EXPECT_TRUE(log.Contains("using owner-only file"));
  ASSERT_TRUE(store->Set("LongLiveTokens", kToken));
  EXPECT_EQ(OpenDesktopSecureStore(temp.path())->Get("LongLiveTokens"), kToken);
  ExpectNoSecretLogged(log);
}

}  // namespace
}  // namespace platform
