// casino: the desktop client. See --help.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app.h"
#include "shell/config.h"
#include "shell/heap_trim.h"
#include "shell/wiring.h"

int main(int argc, char** argv) {
  shell::HeapTrim::Configure();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = shell::ParseArgs(args);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "casino: %s\n%s", error->c_str(), shell::Usage().c_str());
    return 2;
  }
  const shell::Options& options = std::get<shell::Options>(parsed);
  if (options.help) {
    std::string scenes;
    for (std::string_view name : shell::kSceneNames) scenes += " " + std::string(name);
    std::fputs((shell::Usage() + "Scenes (--scene, the driver's load):" + scenes + "\n").c_str(), stdout);
    return 0;
  }
  shell::App app(options);
  return app.Run();
}
