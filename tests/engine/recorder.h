/*
 * Each override appends one entry through Note to a journal the caller owns, so calls from several
 * objects end up in a single ordered list. The journal must outlive the recorders, since OnDisable
 * and OnDestroy write to it during teardown.
 */
#pragma once
// A behaviour that writes each lifecycle call into a shared journal as "name.Event".
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Behaviour {
 public:
  explicit Recorder(Journal* journal, std::string label = {})
      : journal_(journal), label_(std::move(label)) {}
  // A copy keeps the same journal pointer, so it reports into the same list.
  Recorder(const Recorder&) = default;
  bool logUpdates = true;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    if (logUpdates) Note("Update");
  }
  void LateUpdate() override {
    if (logUpdates) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    // A given label replaces the object's name, which is otherwise read at the time of the call.
    journal_->push_back((label_.empty() ? gameObject()->name : label_) + "." + what);
  }
  Journal* journal_;
  std::string label_;
};

}  // namespace enginetest
