#pragma once
// Signal<Args...>: a list of listeners called in the order they were added.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal& other) { CopyFrom(other); }
  Signal& operator=(const Signal& other) {
    if (this != &other) {
      RemoveAllListeners();
      CopyFrom(other);
    }
    return *this;
  }
  ~Signal() {
    // A listener may destroy the object that owns this signal; the running Invoke sees it.
    if (destroyed_) *destroyed_ = true;
  }

  ListenerId AddListener(Listener fn) {
    const ListenerId id = ++nextId_;
    entries_.push_back(std::make_unique<Entry>(Entry{id, std::move(fn), false, {}}));
    return id;
  }

  // A listener that lives only as long as owner (a component or object): once the owner is
  // destroyed it is skipped and dropped, so a forgotten RemoveListener cannot call a dead one.
  ListenerId AddListener(const Object* owner, Listener fn) {
    const ListenerId id = ++nextId_;
    entries_.push_back(
        std::make_unique<Entry>(Entry{id, std::move(fn), true, Weak<const Object>(owner)}));
    return id;
  }

  void RemoveListener(ListenerId id) {
    for (auto& e : entries_) {
      if (e->id == id) {
        e->id = 0;
        dirty_ = true;
      }
    }
    Compact();
  }

  void RemoveAllListeners() {
    for (auto& e : entries_) e->id = 0;
    dirty_ = true;
    Compact();
  }

  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += e->id != 0 && !(e->bound && e->owner.expired());
    return n;
  }

  // Listeners added during the call wait for the next Invoke; removed ones are skipped at once.
  void Invoke(Args... args) {
    bool destroyed = false;
    bool* outer = destroyed_;
    destroyed_ = &destroyed;
    ++depth_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Entry* e = entries_[i].get();
      if (e->id == 0) continue;
      if (e->bound && e->owner.expired()) {
        e->id = 0;
        dirty_ = true;
        continue;
      }
      e->fn(args...);
      if (destroyed) {
        if (outer) *outer = true;
        return;
      }
    }
    --depth_;
    destroyed_ = outer;
    Compact();
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
    bool bound;
    Weak<const Object> owner;
  };

  void CopyFrom(const Signal& other) {
    // Copies keep their ids so a listener can be removed from the copy by the same id.
    for (auto& e : other.entries_)
      if (e->id) entries_.push_back(std::make_unique<Entry>(*e));
    if (other.nextId_ > nextId_) nextId_ = other.nextId_;
  }

  void Compact() {
    if (depth_ > 0 || !dirty_) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->id == 0; });
    dirty_ = false;
  }

  // Entries are boxed so a listener added mid-call cannot move the one running.
  std::vector<std::unique_ptr<Entry>> entries_;
  ListenerId nextId_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
  bool* destroyed_ = nullptr;
};

}  // namespace engine
