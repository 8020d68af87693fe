#include "FloatWavHeader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace QBK::Render
{

namespace
{
// JUCE's header: RIFF, then a JUNK chunk of 52 bytes kept free for an RF64 header, the 16-byte
// format chunk, and the data chunk's header.
constexpr size_t junkAt = 12, formatAt = 72, dataAt = 96, headerSize = 104;
constexpr uint16_t ieeeFloat = 3;

using Header = std::array<unsigned char, headerSize>;

uint32_t read32(const Header& h, size_t at)
{
    return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 |
           uint32_t(h[at + 3]) << 24;
}

uint16_t read16(const Header& h, size_t at)
{
    return uint16_t(h[at] | h[at + 1] << 8);
}

void write32(Header& h, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        h[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

void writeTag(Header& h, size_t at, const char* tag)
{
    std::memcpy(h.data() + at, tag, 4);
}

bool isTag(const Header& h, size_t at, const char* tag)
{
    return std::memcmp(h.data() + at, tag, 4) == 0;
}

bool hasJuceFloatLayout(const Header& h)
{
    return isTag(h, 0, "RIFF") && isTag(h, 8, "WAVE") && isTag(h, junkAt, "JUNK") &&
           read32(h, junkAt + 4) == 52 && isTag(h, formatAt, "fmt ") &&
           read32(h, formatAt + 4) == 16 && read16(h, formatAt + 8) == ieeeFloat &&
           read16(h, formatAt + 20) != 0 && read16(h, formatAt + 22) == 32 &&
           isTag(h, dataAt, "data");
}
} // namespace

bool completeFloatWavHeader(const juce::File& wav)
{
    std::fstream file(wav.getFullPathName().toStdString(),
                      std::ios::in | std::ios::out | std::ios::binary);
    Header h{};
    if (!file.read(reinterpret_cast<char*>(h.data()), headerSize) || !hasJuceFloatLayout(h))
        return false;

    // The format chunk's 16 bytes, the channels to the bit depth, stay as they are.
    std::array<unsigned char, 16> format;
    std::memcpy(format.data(), h.data() + formatAt + 8, format.size());
    const uint32_t blockAlign = read16(h, formatAt + 8 + 12);
    const uint32_t frames = read32(h, dataAt + 4) / blockAlign;

    // fmt (8 + 18) at 12, fact (8 + 4) at 38, JUNK (8 + 38) at 50: the data chunk stays at 96.
    std::fill(h.begin() + junkAt, h.begin() + dataAt, 0);
    writeTag(h, 12, "fmt ");
    write32(h, 16, 18);
    std::memcpy(h.data() + 20, format.data(), format.size()); // the extension size stays 0
    writeTag(h, 38, "fact");
    write32(h, 42, 4);
    write32(h, 46, frames);
    writeTag(h, 50, "JUNK");
    write32(h, 54, 38);

    file.seekp(0);
    file.write(reinterpret_cast<const char*>(h.data()), headerSize);
    return static_cast<bool>(file.flush());
}

} // namespace QBK::Render
