#pragma once
// Object: what GameObject and Component share — a liveness token that Weak<T> watches.
#include <memory>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  // A copy is a new object with its own lifetime.
  Object(const Object&) : life_(std::make_shared<char>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

 private:
  template <class T>
  friend class Weak;
  std::shared_ptr<char> life_;
};

// A reference that can tell whether its target still lives. Hold one across any asynchronous
// gap (a routine wait, a network answer, a socket event) instead of a bare pointer.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* target) : ptr_(target) {
    if (target) life_ = static_cast<const Object*>(target)->life_;
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Weak(const Weak<U>& other)
      : ptr_(other.ptr_), life_(other.life_) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool expired() const { return life_.expired(); }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }
  bool operator==(const Weak& o) const { return get() == o.get(); }

 private:
  template <class U>
  friend class Weak;
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace engine
