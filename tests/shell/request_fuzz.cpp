// Driver request lines and object paths come from whoever talks to the loopback port: any
// bytes must parse to a request or an error, never crash or throw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/driver/path.h"
#include "shell/driver/request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  if (auto parsed = shell::driver::ParseRequestLine(line)) {
    if (auto* request = std::get_if<shell::driver::Request>(&*parsed)) {
      shell::driver::Reply reply = shell::driver::OkReply(*request);
      reply["echo"] = request->args;
      (void)shell::driver::ReplyLine(reply);
    }
  }
  (void)shell::driver::ParsePath(line);
  return 0;
}
