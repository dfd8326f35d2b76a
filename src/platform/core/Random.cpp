#include "platform/core/Random.h"

#include <glm/geometric.hpp>

namespace tk {

namespace {

// xoshiro256** seeded through splitmix64.
struct Generator {
    uint64_t s[4];

    static uint64_t SplitMix(uint64_t& x)
    {
        uint64_t z = (x += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    void Seed(uint64_t seed)
    {
        for (auto& word : s)
            word = SplitMix(seed);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next()
    {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator& TheGenerator()
{
    static Generator generator = [] {
        Generator g {};
        g.Seed(0x7475626bull);
        return g;
    }();
    return generator;
}

} // namespace

void Random::InitState(uint64_t seed) { TheGenerator().Seed(seed); }

uint64_t Random::NextBits() { return TheGenerator().Next(); }

int Random::Range(int a, int b)
{
    if (b <= a)
        return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Multiply-shift keeps the draw unbiased enough for spans far below 2^32.
    uint64_t draw = (NextBits() >> 32) * span >> 32;
    return static_cast<int>(a + static_cast<int64_t>(draw));
}

float Random::Value()
{
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    uint32_t bits = static_cast<uint32_t>(NextBits() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b)
{
    float t = Value();
    float value = a + (b - a) * t;
    // Guard the ends against rounding so the closed interval holds exactly.
    if (t == 1.0f)
        return b;
    return value;
}

Vec3 Random::InsideUnitSphere()
{
    // Rejection sampling from the enclosing cube is exactly uniform.
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

} // namespace tk
