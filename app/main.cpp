#include <exception>
#include <iostream>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/ProductInfo.h"

int main(int argc, char* argv[]) {
  qel::SetMainThread();
  qel::SetProcessArguments({argv + 1, argv + argc});
  try {
    std::cout << qel::TProductInfo::ProductName(qel::TProductInfo::pnWithVersion) << '\n';
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return qel::ProcessExitCode();
}
