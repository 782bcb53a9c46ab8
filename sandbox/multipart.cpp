#include "sandbox/multipart.h"

#include <algorithm>
#include <cctype>

namespace sandbox {
namespace {

constexpr std::size_t kMaxParts = 16;

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The value of `key=` in a header's parameter list, unquoted.
std::optional<std::string> Parameter(std::string_view header, std::string_view key) {
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t semi = header.find(';', at);
    std::string_view item =
        Trim(header.substr(at, semi == std::string_view::npos ? semi : semi - at));
    std::size_t eq = item.find('=');
    if (eq != std::string_view::npos && Lower(Trim(item.substr(0, eq))) == key) {
      std::string_view value = Trim(item.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
      }
      return std::string(value);
    }
    if (semi == std::string_view::npos) break;
    at = semi + 1;
  }
  return std::nullopt;
}

}  // namespace

FormParse ParseMultipart(std::string_view contentType, std::string_view body) {
  FormParse out;
  if (!Lower(contentType).starts_with("multipart/form-data")) {
    out.error = "Content-Type must be multipart/form-data";
    return out;
  }
  auto boundary = Parameter(contentType, "boundary");
  if (!boundary || boundary->empty() || boundary->size() > 200) {
    out.error = "multipart boundary missing";
    return out;
  }
  const std::string delimiter = "--" + *boundary;
  std::size_t at = body.find(delimiter);
  if (at == std::string_view::npos) {
    out.error = "multipart body has no parts";
    return out;
  }
  at += delimiter.size();
  while (true) {
    if (body.substr(at, 2) == "--") return out;  // the closing delimiter
    if (body.substr(at, 2) != "\r\n") break;
    at += 2;
    const std::size_t headEnd = body.find("\r\n\r\n", at);
    if (headEnd == std::string_view::npos) break;
    FormPart part;
    std::string_view head = body.substr(at, headEnd - at);
    bool named = false;
    while (!head.empty()) {
      std::size_t eol = head.find("\r\n");
      std::string_view line = head.substr(0, eol);
      std::size_t colon = line.find(':');
      if (colon != std::string_view::npos) {
        const std::string field = Lower(Trim(line.substr(0, colon)));
        std::string_view value = Trim(line.substr(colon + 1));
        if (field == "content-disposition") {
          if (auto name = Parameter(value, "name")) {
            part.name = *name;
            named = true;
          }
          part.fileName = Parameter(value, "filename");
        } else if (field == "content-type") {
          part.contentType = std::string(value);
        }
      }
      if (eol == std::string_view::npos) break;
      head.remove_prefix(eol + 2);
    }
    const std::size_t dataStart = headEnd + 4;
    const std::size_t next = body.find("\r\n" + delimiter, dataStart);
    if (next == std::string_view::npos || !named) break;
    part.data = std::string(body.substr(dataStart, next - dataStart));
    out.parts.push_back(std::move(part));
    if (out.parts.size() > kMaxParts) {
      out.error = "too many form parts";
      return out;
    }
    at = next + 2 + delimiter.size();
  }
  out.parts.clear();
  out.error = "malformed multipart body";
  return out;
}

const FormPart* FindPart(const std::vector<FormPart>& parts, std::string_view name) {
  for (const FormPart& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace sandbox
