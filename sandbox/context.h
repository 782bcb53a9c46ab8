#pragma once
// State shared by every connection of one running server.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "sandbox/pictures.h"
#include "sandbox/requests.h"
#include "sandbox/rng.h"
#include "sandbox/server.h"
#include "sandbox/slot_engine.h"
#include "sandbox/spin_booker.h"
#include "sandbox/store.h"

namespace sandbox {

inline constexpr const char* kChatQueue = "/user/queue/messages";
inline constexpr const char* kNotificationQueue = "/user/notifications";
inline constexpr const char* kChatDestination = "/app/chat";

// A live connection that other threads can send to (game sessions and broker sessions).
class Peer {
 public:
  virtual ~Peer() = default;
  // Thread-safe; the text goes out after everything queued before it.
  virtual void Send(std::string data, bool binary = false) = 0;
  // Subscribed deliveries (the messaging broker); other peers take none.
  virtual int Deliver(const std::string& destination, const std::string& body) {
    (void)destination;
    (void)body;
    return 0;
  }
};

// Live WebSocket sessions by user, for pushes from other connections and the admin.
class SessionRegistry {
 public:
  void Add(std::int64_t userId, const std::shared_ptr<Peer>& session);
  void Remove(std::int64_t userId, const Peer* session);
  std::vector<std::shared_ptr<Peer>> ForUser(std::int64_t userId);
  std::size_t Count();

 private:
  std::mutex mutex_;
  std::unordered_map<std::int64_t, std::vector<std::weak_ptr<Peer>>> sessions_;
};

// Outcomes forced by the admin for a user's coming spins, in order.
class ScriptQueue {
 public:
  void Push(std::int64_t userId, std::vector<requests::SpinScript> scripts);
  std::optional<requests::SpinScript> Pop(std::int64_t userId);

 private:
  std::mutex mutex_;
  std::unordered_map<std::int64_t, std::deque<requests::SpinScript>> queues_;
};

struct Context {
  explicit Context(const ServerOptions& options);

  ServerOptions options;
  std::unique_ptr<Store> store;
  Rng rng;
  SlotEngine engine;
  std::string signSecret;
  SessionRegistry games;
  SessionRegistry stomp;
  ScriptQueue scripts;
  PictureStore pictures;
  // Books the game connections' spins in group commits (declared after the store it uses).
  SpinBooker booker{*store};
  std::atomic<std::int64_t> nextMessageId{1};
  // Messaging broker heart-beats: an admin can pause the broker's own (to try a client's
  // dead-link detection); the counts say how many went each way.
  std::atomic<bool> stompHeartbeatsPaused{false};
  std::atomic<std::int64_t> stompHeartbeatsSent{0};
  std::atomic<std::int64_t> stompHeartbeatsReceived{0};

  // The user of a bearer token ("Bearer <token>" or the bare token), if it is valid.
  std::optional<std::int64_t> Authenticate(std::string_view authorization);
  // Issues a token for the user; only its hash is stored. Returns the token and its expiry.
  std::pair<std::string, std::int64_t> IssueToken(std::int64_t userId, const std::string& kind);
  std::string Sign(const std::string& userId, std::int64_t timeMs) const;

  // A balance push to every game connection of the user (but `except`).
  void PushBalance(std::int64_t userId, const Balances& balances, const Peer* except = nullptr);
  // A MESSAGE to every subscription of the user on `destination`; the number of deliveries.
  int Deliver(std::int64_t userId, const std::string& destination, const std::string& body);
};

}  // namespace sandbox
