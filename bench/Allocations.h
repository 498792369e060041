#pragma once
// Every heap allocation the benchmark program makes is counted (bench/Allocations.cpp).
#include <cstdint>

namespace bench {

uint64_t Allocations();

}  // namespace bench
