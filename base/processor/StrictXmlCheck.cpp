/*
 * Checks in one forward pass that a byte range is a small, plain XML document: an optional
 * declaration, one root element, and only space and comments around it. Each routine advances
 * position and returns false at the first fault without backtracking, so the work grows linearly
 * with the size. maxDepth caps nesting and maxAttributes caps the attributes per element.
 * References are limited to the five predefined entities and numeric codes of allowed characters.
 * A DOCTYPE or any processing instruction other than the declaration fails when it is read as an
 * element name.
 */
#include "StrictXmlCheck.h"

#include <cstring>
#include <initializer_list>

namespace QBK
{

namespace
{
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The characters JUCE's reader takes into a name, limited to ASCII.
bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

bool isNameStart(char c)
{
    // A name may not begin with a digit, '-' or '.', so "<1a>" and "<-a>" fail.
    return isNameCharacter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.';
}

// XML text holds no control characters but tab and the line ends.
bool isControlCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !isSpace(c)) || byte == 0x7f;
}

bool isAllowedCodePoint(unsigned long code)
{
    return code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff) ||
           (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
}

int digitValue(char c, bool hexadecimal)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hexadecimal && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hexadecimal && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool StrictXmlCheck::isAcceptable(const char* text, std::size_t size)
{
    if (text == nullptr)
        return false;
    StrictXmlCheck check(text, size);
    return check.document();
}

bool StrictXmlCheck::document()
{
    skipSpace();
    // A declaration is recognised only at the start, after optional space.
    if (startsWith("<?xml") && !declaration())
        return false;
    miscellany();
    if (!element(1))
        return false;
    miscellany();
    return atEnd();
}

// Space and comments between the declaration, the root element and the end.
void StrictXmlCheck::miscellany()
{
    for (;;)
    {
        skipSpace();
        // Returns at the first thing that is not a complete comment.
        if (!startsWith("<!--") || !comment())
            return;
    }
}

bool StrictXmlCheck::declaration()
{
    position += 5;
    // "<?xml" must be followed by space, so "<?xml-x?>" is not read as a declaration.
    if (!isSpace(peek()))
        return false;
    const std::size_t start = position;
    if (!skipPast("?>"))
        return false;
    // The declaration's body is not parsed further; it only may hold no angle bracket or control
    // character.
    for (std::size_t i = start; i < position - 2; ++i)
        if (text[i] == '<' || text[i] == '>' || isControlCharacter(text[i]))
            return false;
    return true;
}

bool StrictXmlCheck::element(int depth)
{
    if (depth > maxDepth)
        return false;
    bool isEmpty = false;
    std::size_t nameStart = 0, nameLength = 0;
    if (!startTag(isEmpty, nameStart, nameLength))
        return false;
    if (isEmpty)
        return true;
    return content(depth) && endTag(nameStart, nameLength);
}

bool StrictXmlCheck::startTag(bool& isEmpty, std::size_t& nameStart, std::size_t& nameLength)
{
    if (peek() != '<')
        return false;
    ++position;
    if (!name(nameStart, nameLength))
        return false;
    for (int attributes = 0;; ++attributes)
    {
        // An attribute needs space before it, so <a b='1'c='2'> fails; the count is checked before
        // the next name is read.
        const bool spaced = skipSpace();
        if (startsWith("/>") || peek() == '>')
        {
            isEmpty = peek() == '/';
            position += isEmpty ? 2 : 1;
            return true;
        }
        std::size_t attributeStart = 0, attributeLength = 0;
        if (!spaced || attributes == maxAttributes || !name(attributeStart, attributeLength))
            return false;
        skipSpace();
        if (peek() != '=')
            return false;
        ++position;
        skipSpace();
        if (!attributeValue())
            return false;
    }
}

bool StrictXmlCheck::attributeValue()
{
    const char quote = peek();
    if (quote != '"' && quote != '\'')
        return false;
    ++position;
    while (!atEnd())
    {
        const char c = text[position];
        if (c == quote)
        {
            ++position;
            return true;
        }
        // A raw '<' or control character in a value fails, and '&' must begin a complete
        // reference.
        if (c == '<' || isControlCharacter(c))
            return false;
        if (c == '&')
        {
            if (!reference())
                return false;
        }
        else
            ++position;
    }
    return false;
}

// Text, CDATA sections, comments and child elements, up to the parent's end tag.
bool StrictXmlCheck::content(int depth)
{
    while (!atEnd())
    {
        const char c = text[position];
        if (c == '<')
        {
            // The end tag is left for endTag, which checks that it matches.
            if (startsWith("</"))
                return true;
            if (startsWith("<!--"))
            {
                if (!comment())
                    return false;
            }
            else if (startsWith("<![CDATA["))
            {
                if (!cdata())
                    return false;
            }
            else if (!element(depth + 1))
                return false;
        }
        else if (c == '&')
        {
            if (!reference())
                return false;
        }
        else if (isControlCharacter(c))
            return false;
        else
            ++position;
    }
    // Running out of text before the end tag fails the element.
    return false;
}

bool StrictXmlCheck::endTag(std::size_t nameStart, std::size_t nameLength)
{
    if (!startsWith("</"))
        return false;
    position += 2;
    std::size_t start = 0, length = 0;
    // Names are compared byte for byte, so </A> does not close <a>.
    if (!name(start, length) || length != nameLength ||
        std::memcmp(text + start, text + nameStart, length) != 0)
        return false;
    skipSpace();
    if (peek() != '>')
        return false;
    ++position;
    return true;
}

bool StrictXmlCheck::reference()
{
    ++position;
    for (const char* entity : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (startsWith(entity))
        {
            position += std::strlen(entity);
            return true;
        }
    if (peek() != '#')
        return false;
    ++position;
    // Only a lowercase 'x' marks hexadecimal, so "&#X41;" fails.
    const bool hexadecimal = peek() == 'x';
    if (hexadecimal)
        ++position;
    unsigned long code = 0;
    int digits = 0;
    for (int value; (value = digitValue(peek(), hexadecimal)) >= 0; ++position)
    {
        // At most seven digits keeps code within unsigned long, and isAllowedCodePoint then
        // refuses anything past 0x10FFFF, e.g. "&#x110000;".
        if (++digits > 7)
            return false;
        code = code * (hexadecimal ? 16 : 10) + static_cast<unsigned long>(value);
    }
    if (digits == 0 || peek() != ';' || !isAllowedCodePoint(code))
        return false;
    ++position;
    return true;
}

bool StrictXmlCheck::comment()
{
    position += 4;
    return skipPast("-->");
}

bool StrictXmlCheck::cdata()
{
    position += 9;
    return skipPast("]]>");
}

bool StrictXmlCheck::name(std::size_t& start, std::size_t& length)
{
    start = position;
    if (!isNameStart(peek()))
        return false;
    while (isNameCharacter(peek()))
        ++position;
    length = position - start;
    return true;
}

// Moves past the next occurrence of the terminator; the text before it must hold no control
// characters.
bool StrictXmlCheck::skipPast(const char* terminator)
{
    while (!atEnd())
    {
        if (startsWith(terminator))
        {
            position += std::strlen(terminator);
            return true;
        }
        if (isControlCharacter(text[position]))
            return false;
        ++position;
    }
    return false;
}

bool StrictXmlCheck::skipSpace()
{
    const std::size_t start = position;
    while (isSpace(peek()))
        ++position;
    return position > start;
}

bool StrictXmlCheck::startsWith(const char* prefix) const
{
    const std::size_t length = std::strlen(prefix);
    // The remaining length is compared first, so memcmp never reads past the end of the text.
    return size - position >= length && std::memcmp(text + position, prefix, length) == 0;
}

} // namespace QBK
