#pragma once
// Tells whether the process's mount table has changed, so that a copy of it
// can be kept and read again only when needed. The kernel marks the open
// mount table readable with priority after every mount and unmount.

namespace qel::platform {

class TMountTableWatch {
 public:
  TMountTableWatch();
  ~TMountTableWatch();
  TMountTableWatch(const TMountTableWatch&) = delete;
  TMountTableWatch& operator=(const TMountTableWatch&) = delete;

  // True on the first call, after the table changed since the previous
  // call, and always when the table cannot be watched. Not thread-safe:
  // callers serialise.
  [[nodiscard]] bool HasChanged();

 private:
  int fDescriptor = -1;
  bool fAsked = false;
};

}  // namespace qel::platform
