#pragma once

#include <cstddef>

namespace QBK
{

// Decides in one pass, in time linear in its length, whether a state chunk's text is an XML
// document simple and sound enough to hand to JUCE's XML reader, which is not fit for damaged
// input (it can loop for ever on markup cut short, and recurses once per nesting level).
//
// Accepted: an optional XML declaration at the start; comments outside tags; one root element;
// elements with quoted attributes, text, CDATA sections and child elements whose end tags match;
// the five predefined entities and character references to allowed characters. Refused: anything
// else (other processing instructions, a DOCTYPE, stray or unmatched markup, control characters),
// nesting deeper than maxDepth and more than maxAttributes attributes on one element (JUCE's
// value tree stores attributes in a list that it searches once per attribute).
//
// The text must already be valid UTF-8; only its ASCII bytes are interpreted.
class StrictXmlCheck
{
public:
    static constexpr int maxDepth = 32;
    static constexpr int maxAttributes = 64;

    static bool isAcceptable(const char* text, std::size_t size);

private:
    StrictXmlCheck(const char* text, std::size_t size) : text(text), size(size) {}

    bool document();
    bool element(int depth);
    bool startTag(bool& isEmpty, std::size_t& nameStart, std::size_t& nameLength);
    bool content(int depth);
    bool endTag(std::size_t nameStart, std::size_t nameLength);
    bool attributeValue();
    bool reference();
    bool comment();
    bool cdata();
    bool declaration();
    void miscellany();

    bool name(std::size_t& start, std::size_t& length);
    bool skipPast(const char* terminator);
    bool skipSpace();
    bool startsWith(const char* prefix) const;
    bool atEnd() const { return position >= size; }
    char peek() const { return atEnd() ? '\0' : text[position]; }

    const char* text;
    std::size_t size;
    std::size_t position = 0;
};

} // namespace QBK
