#include "platform/secure/file_secure_store.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"
#include "platform/files/atomic_file.h"

namespace platform {

namespace {

using nlohmann::json;

constexpr int kFormat = 1;

// The error never quotes the text: it is full of secrets.
bool Parse(const std::string& text, std::map<std::string, std::string, std::less<>>& out,
           std::string& why) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    why = "not valid JSON (stops at byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const json::exception&) {
    why = "not valid JSON (a number is out of range)";
    return false;
  }
  auto format = root.is_object() ? root.find("format") : root.end();
  if (!root.is_object() || format == root.end() || *format != kFormat) {
    why = "unknown format";
    return false;
  }
  auto secrets = root.find("secrets");
  if (secrets == root.end()) return true;
  if (!secrets->is_object()) {
    why = "\"secrets\" is not an object";
    return false;
  }
  for (const auto& [name, value] : secrets->items()) {
    if (!value.is_string()) {
      why = "an entry is not text";
      return false;
    }
    out.emplace(name, value.get<std::string>());
  }
  return true;
}

}  // namespace

FileSecureStore::FileSecureStore(std::filesystem::path file) : file_(std::move(file)) {
  RemoveLeftoverTemporaries(file_);

  struct stat st {};
  if (::stat(file_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
    if (::chmod(file_.c_str(), 0600) == 0) {
      engine::Log::Warning("Secure store: " + file_.string() +
                           " was readable by others; made it owner-only");
    } else {
      engine::Log::Error("Secure store: " + file_.string() +
                         " is readable by others and its mode cannot be changed");
    }
  }

  FileReadResult read = ReadWholeFile(file_);
  if (read.status == FileReadResult::Status::Missing) return;
  if (read.status == FileReadResult::Status::Failed) {
    engine::Log::Error("Secure store file " + file_.string() + " could not be read (" + read.error +
                       "); starting empty");
    return;
  }
  std::string why;
  Entries loaded;
  if (Parse(read.contents, loaded, why)) {
    entries_ = std::move(loaded);
    return;
  }
  std::string message =
      "Secure store file " + file_.string() + " is corrupt (" + why + "); starting empty";
  // rename keeps the owner-only mode.
  if (std::filesystem::path aside = SetAsideCorruptFile(file_); !aside.empty()) {
    message += ", damaged file kept as " + aside.string();
  }
  engine::Log::Error(message);
}

std::optional<std::string> FileSecureStore::Get(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool FileSecureStore::Set(std::string_view name, std::string_view value) {
  if (std::string problem = CheckSecret(name, value); !problem.empty()) {
    engine::Log::Error("Secure store: cannot store \"" + std::string(name) + "\": " + problem);
    return false;
  }
  Entries next = entries_;
  next.insert_or_assign(std::string(name), std::string(value));
  if (!Write(next, name, "store")) return false;
  entries_ = std::move(next);
  return true;
}

bool FileSecureStore::Delete(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return true;
  Entries next = entries_;
  next.erase(std::string(name));
  if (!Write(next, name, "delete")) return false;
  entries_ = std::move(next);
  return true;
}

bool FileSecureStore::Write(const Entries& entries, std::string_view name,
                            std::string_view action) {
  json secrets = json::object();
  for (const auto& [key, value] : entries) secrets[key] = value;
  const std::string text = json{{"format", kFormat}, {"secrets", secrets}}.dump(1, '\t') + "\n";

  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  FileWriteResult written = WriteFileAtomically(file_, text, 0600);
  if (!written) {
    engine::Log::Error("Secure store: cannot " + std::string(action) + " \"" + std::string(name) +
                       "\" in " + file_.string() + " (" + written.error + ")");
    return false;
  }
  return true;
}

}  // namespace platform
