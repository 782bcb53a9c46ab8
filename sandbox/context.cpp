#include "sandbox/context.h"

#include "sandbox/catalog_routes.h"

#include <algorithm>
#include <filesystem>

#include "sandbox/crypto.h"
#include "sandbox/records.h"
#include "sandbox/secret_files.h"

namespace sandbox {

void SessionRegistry::Add(std::int64_t userId, const std::shared_ptr<Peer>& session) {
  std::lock_guard lock(mutex_);
  sessions_[userId].push_back(session);
}

void SessionRegistry::Remove(std::int64_t userId, const Peer* session) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(userId);
  if (it == sessions_.end()) return;
  auto& list = it->second;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::weak_ptr<Peer>& weak) {
                              auto live = weak.lock();
                              return !live || live.get() == session;
                            }),
             list.end());
  if (list.empty()) sessions_.erase(it);
}

std::vector<std::shared_ptr<Peer>> SessionRegistry::ForUser(std::int64_t userId) {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Peer>> live;
  auto it = sessions_.find(userId);
  if (it == sessions_.end()) return live;
  for (const auto& weak : it->second) {
    if (auto session = weak.lock()) live.push_back(std::move(session));
  }
  return live;
}

std::size_t SessionRegistry::Count() {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const auto& [user, list] : sessions_) count += list.size();
  return count;
}

void ScriptQueue::Push(std::int64_t userId, std::vector<requests::SpinScript> scripts) {
  std::lock_guard lock(mutex_);
  auto& queue = queues_[userId];
  for (auto& script : scripts) queue.push_back(std::move(script));
}

std::optional<requests::SpinScript> ScriptQueue::Pop(std::int64_t userId) {
  std::lock_guard lock(mutex_);
  auto it = queues_.find(userId);
  if (it == queues_.end() || it->second.empty()) return std::nullopt;
  requests::SpinScript script = std::move(it->second.front());
  it->second.pop_front();
  return script;
}

namespace {

// A generated key is kept beside the database, so signatures issued before a restart still
// verify within their window; an in-memory sandbox forgets its players anyway.
std::string SignSecretFor(const ServerOptions& options) {
  if (!options.signSecret.empty()) return options.signSecret;
  if (options.databasePath == ":memory:") return crypto::RandomHex(32);
  auto folder = std::filesystem::absolute(options.databasePath).parent_path();
  return ReadOrCreateKey((folder / "casino-sandbox-sign.key").string());
}

}  // namespace

Context::Context(const ServerOptions& opts)
    : options(opts),
      store(std::make_unique<Store>(opts.databasePath)),
      rng(opts.seed),
      signSecret(SignSecretFor(opts)),
      pictures(CatalogPicturePaths()) {}

std::optional<std::int64_t> Context::Authenticate(std::string_view authorization) {
  constexpr std::string_view kBearer = "Bearer ";
  if (authorization.substr(0, kBearer.size()) == kBearer) authorization.remove_prefix(kBearer.size());
  while (!authorization.empty() && authorization.front() == ' ') authorization.remove_prefix(1);
  while (!authorization.empty() && authorization.back() == ' ') authorization.remove_suffix(1);
  // Issued tokens are 64 hex digits; anything else cannot match and is not worth a lookup.
  if (authorization.size() != 64) return std::nullopt;
  return store->UserForToken(crypto::Sha256Hex(authorization), NowMs());
}

std::pair<std::string, std::int64_t> Context::IssueToken(std::int64_t userId, const std::string& kind) {
  std::string token = crypto::RandomHex(32);
  std::int64_t expires =
      NowMs() + std::chrono::duration_cast<std::chrono::milliseconds>(options.tokenLifetime).count();
  store->StoreToken(crypto::Sha256Hex(token), userId, kind, expires);
  return {token, expires};
}

std::string Context::Sign(const std::string& userId, std::int64_t timeMs) const {
  return crypto::HmacSha256Hex(signSecret, userId + "." + std::to_string(timeMs));
}

void Context::PushBalance(std::int64_t userId, const Balances& balances, const Peer* except) {
  std::string text = records::BalancePush(userId, balances).dump();
  for (const auto& session : games.ForUser(userId)) {
    if (session.get() != except) session->Send(text);
  }
}

int Context::Deliver(std::int64_t userId, const std::string& destination, const std::string& body) {
  int delivered = 0;
  for (const auto& session : stomp.ForUser(userId)) delivered += session->Deliver(destination, body);
  return delivered;
}

}  // namespace sandbox
