#pragma once
// The sandbox operator backend as an embeddable server: REST API under /api/v1/, the messaging
// broker at /api/v1/ws and the game server at /ws, all on one loopback listener.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sandbox {

class Admin;

struct InfoSettings {
  std::string announcement = "Sandbox ကစားကွင်းမှ ကြိုဆိုပါသည်";
  std::string telegram = "https://t.me/casino_sandbox_support";
  std::string viber = "viber://chat?number=%2B959000000000";
  std::string versionCode = "2.0";
  std::string versionName = "2.0";
  bool forceUpdate = false;
  std::string updateTitle;
  std::string updateUrl;
};

struct ServerOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;  // 0 = any free port
  // The address players reach this server on ("http://games.example:8080/"), the base of every
  // picture and page address it hands out; empty = http://HOST:PORT/ of the listener. A request's
  // own Host header never steers those addresses.
  std::string publicUrl;
  // SQLite file; empty = "sandbox.db" in a fresh temporary folder; ":memory:" for tests.
  std::string databasePath;
  // Fixed RNG seed for reproducible spins; unseeded spins use the cryptographic source.
  std::optional<std::uint64_t> seed;
  // Key of the game-server connection signature; empty = the key in "casino-sandbox-sign.key"
  // beside the database, generated owner-only at the first start (random for ":memory:").
  std::string signSecret;
  std::chrono::seconds signWindow{12 * 3600};
  // Key of the admin path; empty disables the path (in-process admin still works).
  std::string adminKey;
  int threads = 2;
  std::size_t maxBodyBytes = 64 * 1024;
  std::size_t maxMessageBytes = 64 * 1024;
  // Bodies of the two upload paths (a chat picture, a feedback form): 3 MB pictures and the
  // form around them.
  std::size_t maxUploadBytes = 3 * 1024 * 1024 + 64 * 1024;
  int pbkdf2Iterations = 210000;
  std::chrono::hours tokenLifetime{24 * 30};
  std::int64_t initialAmount = 100000;
  std::int64_t initialGold = 10000;
  // A daily bonus of this amount opened for each player at the first bonus check, so a fresh
  // sandbox has something to claim; 0 opens none.
  std::int64_t welcomeBonus = 500;
  // The server's heart-beat offer in CONNECTED ("sx,sy" of STOMP 1.2): it can send every
  // `stompHeartbeatSendMs` and wants one every `stompHeartbeatReceiveMs` (0 = none); the rates
  // used are negotiated with the client's offer, and a client silent for twice the agreed
  // receive interval is dropped.
  int stompHeartbeatSendMs = 10000;
  int stompHeartbeatReceiveMs = 0;
  InfoSettings infos;
};

// "sandbox.db" in a fresh folder under the system's temporary folder.
std::string TemporaryDatabasePath();

class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the database, binds and starts serving on its own threads; returns the bound port.
  // Throws std::runtime_error when the database or the port cannot be opened.
  std::uint16_t Start(const ServerOptions& options);
  // Closes every connection and joins the threads; safe to call twice.
  void Stop();
  bool Running() const;
  std::uint16_t Port() const;
  std::string DatabasePath() const;

  // Admin operations in process (tests, the desktop shell); valid while running.
  Admin& admin();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sandbox
