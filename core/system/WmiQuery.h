#pragma once
// Answers to the management queries that other units ask of the machine. The
// one query the program asks, the names of the video controllers of the
// local machine, is answered from the PCI devices the kernel lists; any
// other query is refused.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Exceptions.h"

namespace qel {

// A query that failed or that cannot be answered here.
class EWmiError : public EOleSysError {
 public:
  using EOleSysError::EOleSysError;
};

// One object of a query's answer: its properties by name (case ignored).
class TWmiObject {
 public:
  void SetProperty(std::string_view name, std::string value);
  // Empty when the object has no such property.
  [[nodiscard]] std::string Property(std::string_view name) const;

 private:
  struct TLessIgnoringCase {
    bool operator()(const std::string& left, const std::string& right) const noexcept;
  };
  std::map<std::string, std::string, TLessIgnoringCase> fProperties;
};

// Where a query is asked: namespace, computer ("." is this one) and account.
class TWmiClass {
 public:
  [[nodiscard]] const std::string& Namespace() const noexcept { return fNamespace; }
  [[nodiscard]] const std::string& Host() const noexcept { return fHost; }
  void SetNamespace(std::string value) { fNamespace = std::move(value); }
  void SetHost(std::string value) { fHost = std::move(value); }
  void SetUsername(std::string value) { fUsername = std::move(value); }
  void SetPassword(std::string value) { fPassword = std::move(value); }

 protected:
  std::string fNamespace = "root\\CIMV2";
  std::string fHost = ".";
  std::string fUsername;
  std::string fPassword;
};

class TWmiQuery : public TWmiClass {
 public:
  // Replaces the results by the objects the query returns. Raises EWmiError
  // "not supported here" for a query, namespace or computer that cannot be
  // answered; the results are then empty.
  void Execute(std::string_view pWmiQueryString);
  [[nodiscard]] const std::vector<TWmiObject>& Results() const noexcept { return fResultList; }

  // A query object with these settings, executed; its results.
  [[nodiscard]] static std::vector<TWmiObject> Query(std::string_view pWmiQueryString, std::string pNamespace,
                                                     std::string pHost, std::string pUsername = {},
                                                     std::string pPassword = {});

  // The file-system root the machine's devices are read under; empty is "/".
  // Tests point it at a folder laid out like /sys.
  static void SetSystemRoot(std::string root);

 private:
  std::vector<TWmiObject> fResultList;
};

// The names of the video controllers joined by ", "; "Unknown GPU" when
// there is none; "Error: " and the message when the query failed.
[[nodiscard]] std::string VideoControllerNames() noexcept;

}  // namespace qel
