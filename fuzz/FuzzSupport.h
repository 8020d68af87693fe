#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Fuzz
{

// A broken property: printed, then the process stops so that libFuzzer saves the input.
[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "\n*** property broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void require(bool condition, const std::string& what)
{
    if (!condition)
        fail(what);
}

} // namespace Fuzz
