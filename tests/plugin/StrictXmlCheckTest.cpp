// Which texts may reach JUCE's XML reader: only plain, well-formed documents of bounded depth.
#include "StrictXmlCheck.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Passing the string's own size lets cases contain any byte and lets the check see the exact
// length.
bool acceptable(const std::string& text)
{
    return QBK::StrictXmlCheck::isAcceptable(text.data(), text.size());
}

// nested(2) gives "<a><a></a></a>", so depth is the number of elements on the deepest path.
// maxDepth must be accepted and maxDepth + 1 refused.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// withAttributes(2) gives "<OK a0=\"1\" a1=\"1\"/>". Every name is distinct, so only the count can
// make the check refuse it.
std::string withAttributes(int count)
{
    std::string text = "<OK";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"1\"";
    return text + "/>";
}

TEST(StrictXmlCheck, AcceptsWhatJuceWritesAndPlainHandEdits)
{
    // The cases cover a declaration before the root, comments and CRLF around it, single quotes,
    // spaces around '=', the predefined entities, decimal and hexadecimal references, CDATA,
    // multi-byte text, and both limits reached exactly.
    const std::string accepted[] = {
        ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK><PARAM id=\"EQIn\" value=\"1.0\"/>"
         "<PARAM id=\"Pow\" value=\"0.5\"/></OK>"),
        "<OK/>",
        "\n<!-- saved by hand -->\r\n<OK>\n  <PARAM id='Pow' value = '0.5' />\n</OK>\n<!-- end -->",
        ("<OK note=\"a &amp; b &lt;&gt; &quot;&apos; &#10;&#x1F3B5;\">text &amp; more "
         "<![CDATA[<raw> & ]]></OK>"),
        "<OK name=\"caf\xc3\xa9\"/>",
        nested(QBK::StrictXmlCheck::maxDepth),
        withAttributes(QBK::StrictXmlCheck::maxAttributes),
    };
    // Each failure prints its own text, which names the case.
    for (const auto& text : accepted)
        EXPECT_TRUE(acceptable(text)) << text;
}

TEST(StrictXmlCheck, RefusesWhatItCannotProveSound)
{
    // The cases include empty and blank text, instructions other than a leading declaration,
    // DOCTYPE, unbalanced or repeated roots, malformed attributes, bad references and control
    // bytes, unclosed sections, and one past each limit.
    const std::string refused[] = {
        "",
        "   ",
        // The shape that makes JUCE's reader spin: an instruction inside an open element.
        "<?xml version=\"1.0\"?> <STATE><PARAM id=\"x\" value=\"0<?xml version=\"1.0\"?>\"/>",
        "<OK><?xml version=\"1.0\"?></OK>",
        "<OK><?pi?></OK>",
        "<?xml-stylesheet href=\"a\"?><OK/>",
        "<?xml version=\"1.0\"<OK/>",
        "<!DOCTYPE OK [<!ENTITY e \"<PARAM/>\">]><OK>&e;</OK>",
        "<OK>",
        "<OK><PARAM></OK>",
        "<OK></KO>",
        "<OK/><OK/>",
        "<OK/>trailing",
        "< OK/>",
        "<OK a=1/>",
        "<OK a=\"1\"b=\"2\"/>",
        "<OK a=\"1/>",
        "<OK a=\"<\"/>",
        "<OK>&unknown;</OK>",
        "<OK>& </OK>",
        "<OK>&#0;</OK>",
        "<OK>&#xD800;</OK>",
        "<OK>&#99999999;</OK>",
        "<OK>&#x;</OK>",
        "<OK>\x01</OK>",
        "<OK><!-- open </OK>",
        "<OK><![CDATA[ open </OK>",
        "\xef\xbb\xbf<OK/>",
        "<1OK/>",
        nested(QBK::StrictXmlCheck::maxDepth + 1),
        withAttributes(QBK::StrictXmlCheck::maxAttributes + 1),
    };
    for (const auto& text : refused)
        EXPECT_FALSE(acceptable(text)) << text;
}

TEST(StrictXmlCheck, ReadsOnlyTheGivenBytes)
{
    const std::string text = "<OK/>";
    // The first 3 bytes are "<OK", which is unclosed. Refusing them shows the check stops at the
    // given size instead of reading on to the rest of the string.
    EXPECT_FALSE(QBK::StrictXmlCheck::isAcceptable(text.data(), 3));
    // A null pointer with zero length is refused, like the empty string.
    EXPECT_FALSE(QBK::StrictXmlCheck::isAcceptable(nullptr, 0));
}

} // namespace
