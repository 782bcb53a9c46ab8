#pragma once
// multipart/form-data bodies as the client's uploads send them. Pure code, so it is fuzzed with
// the other request readers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

struct FormPart {
  std::string name;
  std::optional<std::string> fileName;  // set for a file part
  std::string contentType;
  std::string data;
};

struct FormParse {
  std::vector<FormPart> parts;
  std::string error;  // set when the body is not a well-formed form
  bool ok() const { return error.empty(); }
};

// `contentType` is the request's Content-Type header ("multipart/form-data; boundary=...").
FormParse ParseMultipart(std::string_view contentType, std::string_view body);

// The first part of that name, if any.
const FormPart* FindPart(const std::vector<FormPart>& parts, std::string_view name);

}  // namespace sandbox
