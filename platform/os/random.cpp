/*
 * Keeps one 64-bit Mersenne Twister behind three calls; until randomize seeds it from the clock,
 * every run draws the same sequence from the fixed seed.
 */
#include "platform/os/random.h"

#include <chrono>
#include <random>

namespace platform {

namespace {
std::mt19937_64 &engine()
{
    static std::mt19937_64 e(5489u);
    return e;
}
} // namespace

void randomize()
{
    const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    engine().seed(static_cast<std::uint64_t>(t));
}

int random(int range)
{
    if (range <= 0)
        return 0;
    std::uniform_int_distribution<int> d(0, range - 1);
    return d(engine());
}

double randomReal()
{
    std::uniform_real_distribution<double> d(0.0, 1.0);
    return d(engine());
}

} // namespace platform
