// Globals a test sets and puts back: the value a global had before the test is restored when
// the holder goes out of scope, whatever the test did to it in between, so that no test leaves
// a setting behind for the next one (the tests of one executable run in any order).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

// One global: saved when made (and set, given a value), restored when destroyed.
template <class T>
class ScopedGlobal {
 public:
  explicit ScopedGlobal(T& global) : global_(global), saved_(global) {}
  template <class V>
  ScopedGlobal(T& global, V&& value) : ScopedGlobal(global) {
    global_ = std::forward<V>(value);
  }
  ~ScopedGlobal() { global_ = std::move(saved_); }
  ScopedGlobal(const ScopedGlobal&) = delete;
  ScopedGlobal& operator=(const ScopedGlobal&) = delete;

 private:
  T& global_;
  T saved_;
};

// Several globals of any types, for a fixture: Set saves a global the first time it is named
// and gives it the value; Restore (or the destructor) puts every saved one back, the last saved
// first.
class SavedGlobals {
 public:
  SavedGlobals() = default;
  SavedGlobals(const SavedGlobals&) = delete;
  SavedGlobals& operator=(const SavedGlobals&) = delete;
  ~SavedGlobals() { Restore(); }

  // Saves the global's value (once) without changing it.
  template <class T>
  T& Save(T& global) {
    for (const Entry& e : entries_)
      if (e.address == static_cast<const void*>(&global)) return global;
    entries_.push_back({&global, [&global, saved = global]() mutable { global = std::move(saved); }});
    return global;
  }
  template <class T, class V>
  T& Set(T& global, V&& value) {
    Save(global) = std::forward<V>(value);
    return global;
  }
  void Restore() {
    while (!entries_.empty()) {
      entries_.back().restore();
      entries_.pop_back();
    }
  }

 private:
  struct Entry {
    const void* address;
    std::function<void()> restore;
  };
  std::vector<Entry> entries_;
};

}  // namespace testsupport
