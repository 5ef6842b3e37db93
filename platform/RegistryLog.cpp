/*
 * Holds one process-wide receiver behind a mutex. A report copies it under the lock and calls it
 * after unlocking, so a receiver may itself report or install another without deadlock.
 */
#include "platform/RegistryLog.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace qel::platform {
namespace {

std::mutex gSinkLock;
TRegistryErrorSink gSink;

}  // namespace

void SetRegistryErrorSink(TRegistryErrorSink sink) {
  const std::lock_guard lock(gSinkLock);
  gSink = std::move(sink);
}

void ReportRegistryError(std::string_view message) {
  TRegistryErrorSink sink;
  {
    const std::lock_guard lock(gSinkLock);
    sink = gSink;
  }
  if (sink) {
    sink(message);
    return;
  }
  const std::string line = "Tolvane registry: " + std::string(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace qel::platform
