// The uniform random generator.
//
// A 32-bit linear congruential generator, seed := seed * 134775813 + 1, so that a given RandSeed
// always gives the same numbers: the host setting randomSeed sets it at the start, which makes whole
// runs repeatable. Random(n) scales the new seed into 0..n-1 as (seed * n) >> 32.
//
// Owns RandSeed. Calls the host clock (Randomize only).
#pragma once

#include <cstdint>

namespace rtl {

// The generator's state; setting it repeats the sequence.
extern uint32_t RandSeed;

// Uniform in 0 .. n-1; 0 when n is 0. Each call advances the seed once.
uint32_t Random(uint32_t n);

// Uniform in [0, 1).
double RandomReal();

// Seeds the generator from the host clock.
void Randomize();

}  // namespace rtl
