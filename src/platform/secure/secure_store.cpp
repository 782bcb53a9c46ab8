/*
 * Gives the reason an entry cannot be stored, or an empty string; the first failing check wins,
 * and a value may be empty.
 */
#include "platform/secure/secure_store.h"

#include "platform/text/utf.h"

namespace platform {

std::string CheckSecret(std::string_view name, std::string_view value) {
  if (name.empty()) return "the entry has no name";
  if (!IsValidUtf8(name)) return "the entry name is not UTF-8";
  if (!IsValidUtf8(value)) return "the value is not UTF-8";
  if (value.find('\0') != std::string_view::npos) return "the value contains a NUL character";
  return {};
}

}  // namespace platform
