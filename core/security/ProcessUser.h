#pragma once
// The account that owns a process.

#include <string>

namespace qel {

class TProcess {
 public:
  TProcess() = delete;

  // The user name and domain of the account the process acts as, looked up by
  // its SID; both empty when the process cannot be examined.
  static void GetUserAndDomain(int processId, std::string& userName, std::string& domain);
};

}  // namespace qel
