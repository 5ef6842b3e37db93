#pragma once
// The way from the roots to the enumerator factory, which lives in the
// enumerators library above this one: that library installs the factory and
// the path of the drive list at start-up. Without a factory every path
// counts as unsupported; without a drive-list path there is no drive list.

#include <functional>
#include <memory>
#include <string>

#include "model/HierarchicalEnumerator.h"

namespace qel {

// The enumerator of the path; raises ENotSupportedException for a path that
// no enumerator class takes. handleWildcards filters a folder by a trailing
// mask.
using THierarchicalEnumeratorFactoryFunction = std::function<std::shared_ptr<IHierarchicalEnumerator>(
    const std::string& path, const THierarchicalEnumeratorOptions& options, bool handleWildcards)>;

// An empty function takes the factory out again.
void SetHierarchicalEnumeratorFactory(THierarchicalEnumeratorFactoryFunction factory);
// The installed factory's enumerator; ENotSupportedException "This path type
// is not supported: {0}" when none is installed.
[[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> CreateEnumeratorForPath(
    const std::string& path, const THierarchicalEnumeratorOptions& options, bool handleWildcards);

// The path under which the factory lists the volumes of the computer.
void SetDriveListPath(std::function<std::string()> source);
// Empty while nobody installed one.
[[nodiscard]] std::string GetDriveListPath();

// The text of ENotSupportedException for a path: the path without its
// credentials, with direction marks and non-characters shown as "?".
[[nodiscard]] std::string UnsupportedPathMessage(const std::string& path);

}  // namespace qel
