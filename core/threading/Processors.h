#pragma once

namespace qel {

// The number of logical processors: the environment variable
// NUMBER_OF_PROCESSORS when it holds a number, else what the system reports.
// Computed once and kept for the life of the process.
int GetNumberOfProcessors();

// The processors that work started now may use: those the calling thread may
// run on (a process confined by taskset or a container's cpuset may use fewer
// than the machine has), at most GetNumberOfProcessors() and at least one.
// Asked anew on every call, as the confinement may change.
int GetNumberOfUsableProcessors();

}  // namespace qel
