#pragma once
// A string that many threads read and one at a time writes.

#include <string>
#include <string_view>

#include "core/threading/SlimReaderWriterLock.h"

namespace qel {

class TThreadSafeString {
 public:
  TThreadSafeString() = default;
  explicit TThreadSafeString(std::string value) : fValue(std::move(value)) {}
  TThreadSafeString(const TThreadSafeString& other) : fValue(std::string(other)) {}
  TThreadSafeString& operator=(const TThreadSafeString& other) {
    if (this != &other) Assign(std::string(other));
    return *this;
  }

  void Assign(std::string value) {
    TWriteLock lock(fLock);
    fValue = std::move(value);
  }

  // A copy taken under the shared lock.
  operator std::string() const {
    TReadLock lock(fLock);
    return fValue;
  }

 private:
  mutable TSlimReaderWriterLock fLock;
  std::string fValue;
};

}  // namespace qel
