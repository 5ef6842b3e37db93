#pragma once
// An owned file descriptor, closed with the object.

#include <unistd.h>

#include <utility>

namespace qel::platform {

class TFileDescriptor {
 public:
  TFileDescriptor() noexcept = default;
  explicit TFileDescriptor(int descriptor) noexcept : fDescriptor(descriptor) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  TFileDescriptor(TFileDescriptor&& other) noexcept : fDescriptor(std::exchange(other.fDescriptor, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fDescriptor = std::exchange(other.fDescriptor, -1);
    }
    return *this;
  }
  ~TFileDescriptor() { Close(); }

  void Close() noexcept {
    if (fDescriptor >= 0) ::close(fDescriptor);
    fDescriptor = -1;
  }
  [[nodiscard]] bool IsOpen() const noexcept { return fDescriptor >= 0; }
  // The descriptor, -1 when closed; it stays owned by this object.
  [[nodiscard]] int Get() const noexcept { return fDescriptor; }

 private:
  int fDescriptor = -1;
};

}  // namespace qel::platform
