#pragma once

// The library's one pseudo-random generator.
namespace platform {

void randomize();      // seed from the clock
int random(int range); // 0 .. range-1; 0 when range <= 0
double randomReal();   // [0, 1)

} // namespace platform
