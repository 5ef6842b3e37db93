#pragma once

namespace qel {

// The number of logical processors: the environment variable
// NUMBER_OF_PROCESSORS when it holds a number, else what the system reports.
// Computed once and kept for the life of the process.
int GetNumberOfProcessors();

}  // namespace qel
