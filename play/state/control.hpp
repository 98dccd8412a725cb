#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "core/low/error.hpp"

namespace play::state {

inline constexpr const char* kVerseIdFile = "states/verse.json";

// The plays by the names they hand over with (Control::CurrPlay, NextPlay).
inline constexpr const char* kIntroPlay = "INTRO";
inline constexpr const char* kMetaPlay = "META";
inline constexpr const char* kVersePlay = "VERSE";
inline constexpr const char* kCreditsPlay = "CREDITS";

// The run's control record, kept across plays.
struct Control {
  std::string SelVerseId;  // the selected verse: its folder name under "verses"
  std::string CurrPlay;    // the play that runs, or runs next
  std::string NextPlay;    // set by a play before it returns
  bool Terminate = false;  // set by a play to end the run after it returns

  // Starts at "INTRO" and reads the selected verse from "states/verse.json".
  // Errors: "Cannot load verse Id from 'states/verse.json': " + cause.
  core::low::Status Init();
  // Writes the selected verse back to "states/verse.json".
  // Errors: "Cannot save verse Id to 'states/verse.json': " + cause.
  core::low::Status Drop();
};

// The running play's private record: holds one value of any type, or nothing.
class Local {
 public:
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    value_ = Holder(owned.release(), [](void* p) { delete static_cast<T*>(p); });
    type_ = typeid(T);
    return ref;
  }
  // The record if it holds a T, else null.
  template <class T>
  T* get() const {
    return value_ && type_ == typeid(T) ? static_cast<T*>(value_.get()) : nullptr;
  }
  bool empty() const { return !value_; }
  void reset() {
    value_.reset();
    type_ = typeid(void);
  }

 private:
  using Holder = std::unique_ptr<void, void (*)(void*)>;
  Holder value_{nullptr, [](void*) {}};
  std::type_index type_ = typeid(void);
};

// The play state handed to every play.
struct States {
  state::Control* Control = nullptr;  // the run's one control record, owned by the play loop
  state::Local Local;                 // emptied before every play
};

}  // namespace play::state
