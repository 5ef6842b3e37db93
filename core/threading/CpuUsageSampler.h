#pragma once

namespace qel {

// The machine's CPU usage in whole percent (0..100), from one process-wide
// sampler: a new reading at most every 200 ms, the last value in between.
// The first reading gives the average since the system started; when the
// system's times cannot be read the usage counts as 0, so no limit applies.
int SampleCpuUsage();

}  // namespace qel
