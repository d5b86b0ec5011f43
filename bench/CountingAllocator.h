#pragma once
// Every allocation of the benchmark program is counted, so that a benchmark
// can show what its loop allocates.
long allocationCount();
