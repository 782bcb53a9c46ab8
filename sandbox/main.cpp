// casino-sandbox: runs the local operator backend, or sends one admin action to a running one.
//
//   casino-sandbox [--port N] [--db FILE] [--seed N] [--sign-window SECONDS] [--threads N]
//                  [--admin-key-file FILE] [--initial-amount N] [--initial-gold N]
//   casino-sandbox admin --port N [--key-file FILE] ACTION [key=value ...] [--json BODY]
//
// Secrets never go on the command line (other users can read it): the signature key comes from
// CASINO_SANDBOX_SIGN_SECRET or a key file generated next to the database (random per run for
// ":memory:"), the admin key from CASINO_SANDBOX_ADMIN_KEY or a key file (generated next to the
// database when neither is given).
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/secret_files.h"
#include "sandbox/server.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

struct Args {
  std::vector<std::string> items;
  std::size_t next = 0;
  bool More() const { return next < items.size(); }
  std::string Take() { return items[next++]; }
};

std::optional<long long> ToInteger(const std::string& text) {
  try {
    std::size_t used = 0;
    long long value = std::stoll(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

int Usage() {
  std::cerr << "usage: casino-sandbox [--port N] [--db FILE] [--seed N] [--sign-window SECONDS]\n"
               "                      [--threads N] [--admin-key-file FILE] [--stomp-heartbeat-ms N]\n"
               "                      [--initial-amount N] [--initial-gold N] [--public-url URL]\n"
               "       casino-sandbox admin --port N [--key-file FILE] ACTION [key=value ...]\n"
               "                      [--json BODY]\n"
               "actions: users, deposit userId= amount=, set-balance userId= [amount= gold= bank=\n"
               "         bankGold=], chat userId= message=, notify userId= content=\n"
               "         notificationType= [title=], script --json '{\"userId\":..,\"spins\":[..]}'\n";
  return 2;
}

std::optional<std::string> ReadKeyFile(const std::string& path) {
  std::ifstream in(path);
  std::string key;
  if (!in || !std::getline(in, key) || key.empty()) return std::nullopt;
  return key;
}

int RunAdmin(Args args) {
  std::string port, keyFile, action, json;
  nlohmann::json body = nlohmann::json::object();
  while (args.More()) {
    std::string arg = args.Take();
    if (arg == "--port" && args.More()) port = args.Take();
    else if (arg == "--key-file" && args.More()) keyFile = args.Take();
    else if (arg == "--json" && args.More()) json = args.Take();
    else if (action.empty() && arg.rfind("--", 0) != 0) action = arg;
    else if (auto eq = arg.find('='); eq != std::string::npos) {
      std::string key = arg.substr(0, eq), value = arg.substr(eq + 1);
      if (auto number = ToInteger(value); number && key != "message" && key != "content" && key != "title") {
        body[key] = *number;
      } else {
        body[key] = value;
      }
    } else {
      return Usage();
    }
  }
  if (port.empty() || action.empty()) return Usage();
  std::optional<std::string> key;
  if (!keyFile.empty()) key = ReadKeyFile(keyFile);
  else if (const char* env = std::getenv("CASINO_SANDBOX_ADMIN_KEY")) key = std::string(env);
  if (!key) {
    std::cerr << "casino-sandbox admin: no admin key (use --key-file or CASINO_SANDBOX_ADMIN_KEY)\n";
    return 2;
  }
  if (!json.empty()) {
    body = nlohmann::json::parse(json, nullptr, false);
    if (body.is_discarded()) {
      std::cerr << "casino-sandbox admin: --json is not valid JSON\n";
      return 2;
    }
  }
  try {
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    beast::tcp_stream stream(io);
    stream.connect(resolver.resolve("127.0.0.1", port));
    http::request<http::string_body> req{http::verb::post, "/admin/" + action, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/json");
    req.set("X-Admin-Key", *key);
    req.body() = body.dump();
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    std::cout << res.body() << std::endl;
    return res.result_int() < 300 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "casino-sandbox admin: " << e.what() << "\n";
    return 1;
  }
}

int RunServer(Args args) {
  sandbox::ServerOptions options;
  std::string adminKeyFile;
  while (args.More()) {
    std::string arg = args.Take();
    if (!args.More()) return Usage();
    std::string value = args.Take();
    auto number = ToInteger(value);
    if (arg == "--db") options.databasePath = value;
    else if (arg == "--admin-key-file") adminKeyFile = value;
    else if (arg == "--public-url") {
      // The base of the picture and page addresses handed out; an http(s) address with a host.
      if (!(value.starts_with("http://") || value.starts_with("https://")) ||
          value.find_first_of(" \\\"<>") != std::string::npos || value.size() > 200) {
        return Usage();
      }
      options.publicUrl = value;
    }
    else if (!number) return Usage();
    else if (arg == "--port" && *number >= 0 && *number <= 65535) options.port = static_cast<std::uint16_t>(*number);
    else if (arg == "--seed") options.seed = static_cast<std::uint64_t>(*number);
    else if (arg == "--sign-window" && *number > 0) options.signWindow = std::chrono::seconds(*number);
    else if (arg == "--threads" && *number > 0 && *number <= 64) options.threads = static_cast<int>(*number);
    else if (arg == "--initial-amount" && *number >= 0) options.initialAmount = *number;
    else if (arg == "--initial-gold" && *number >= 0) options.initialGold = *number;
    // The broker's heart-beat offer: it can beat every N ms, and wants one every N ms.
    else if (arg == "--stomp-heartbeat-ms" && *number >= 0 && *number <= 3600000) {
      options.stompHeartbeatSendMs = options.stompHeartbeatReceiveMs = static_cast<int>(*number);
    }
    else return Usage();
  }
  if (const char* secret = std::getenv("CASINO_SANDBOX_SIGN_SECRET")) options.signSecret = secret;

  // Block the stop signals before any thread starts, so only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  if (options.databasePath.empty()) {
    try {
      options.databasePath = sandbox::TemporaryDatabasePath();
    } catch (const std::exception& e) {
      std::cerr << "casino-sandbox: " << e.what() << "\n";
      return 1;
    }
  }
  // The admin key: from the environment, from the given file, or generated into a 0600 file
  // next to the database. It is never printed.
  std::string keyNote;
  if (const char* env = std::getenv("CASINO_SANDBOX_ADMIN_KEY")) {
    options.adminKey = env;
    keyNote = "from CASINO_SANDBOX_ADMIN_KEY";
  } else {
    if (adminKeyFile.empty()) {
      std::filesystem::path dir = options.databasePath == ":memory:"
                                      ? std::filesystem::temp_directory_path()
                                      : std::filesystem::absolute(options.databasePath).parent_path();
      adminKeyFile = (dir / "casino-sandbox-admin.key").string();
    }
    try {
      options.adminKey = sandbox::ReadOrCreateKey(adminKeyFile);
    } catch (const std::exception& e) {
      std::cerr << "casino-sandbox: " << e.what() << "\n";
      return 1;
    }
    keyNote = "in " + adminKeyFile;
  }

  sandbox::Server server;
  std::uint16_t port;
  try {
    port = server.Start(options);
  } catch (const std::exception& e) {
    std::cerr << "casino-sandbox: " << e.what() << "\n";
    return 1;
  }
  std::printf("casino-sandbox listening on 127.0.0.1:%u\n", static_cast<unsigned>(port));
  std::printf("casino-sandbox database %s; admin key %s\n", server.DatabasePath().c_str(), keyNote.c_str());
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) args.items.emplace_back(argv[i]);
  if (args.More() && args.items[0] == "admin") {
    args.next = 1;
    return RunAdmin(std::move(args));
  }
  if (args.More() && (args.items[0] == "--help" || args.items[0] == "-h")) return Usage();
  return RunServer(std::move(args));
}
