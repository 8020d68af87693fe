// The manual page (packaging/tarvel-render.1.in) is written by hand from the --help text; these
// tests fail when an option or an exit status is added to, or dropped from, one but not the other.
#include "CommandLine.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace QBK::Render;

namespace
{

using Names = std::set<std::string>;

std::string manPageSource()
{
    std::ifstream file(TARVEL_RENDER_MAN_PAGE);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The man page's text without its font changes and with its escaped hyphens as plain ones.
std::string withoutRoffEscapes(std::string text)
{
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The lines between ".SH <title>" and the next section heading.
std::string manSection(const std::string& page, const std::string& title)
{
    const auto start = page.find(".SH " + title + "\n");
    if (start == std::string::npos)
        return {};
    const auto bodyStart = page.find('\n', start) + 1;
    const auto end = page.find("\n.SH ", bodyStart);
    return page.substr(bodyStart, end == std::string::npos ? std::string::npos : end - bodyStart);
}

// In a section of .TP paragraphs, the tag lines: the line after each ".TP".
std::vector<std::string> tagLines(const std::string& section)
{
    std::vector<std::string> tags;
    std::istringstream lines(section);
    std::string line;
    bool nextIsTag = false;
    while (std::getline(lines, line))
    {
        if (nextIsTag)
            tags.push_back(line);
        nextIsTag = line == ".TP";
    }
    return tags;
}

// What the first group of `pattern` matches anywhere in `text`.
Names firstGroups(const std::string& text, const std::regex& pattern)
{
    Names found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

Names optionNames(const std::string& text)
{
    return firstGroups(text, std::regex(R"((?:^|[\s,\[])(--?[a-z][a-z-]*))"));
}

Names numbers(const std::string& text)
{
    return firstGroups(text, std::regex(R"(\b(\d+)\b)"));
}

Names manOptions()
{
    Names names;
    for (const auto& tag : tagLines(manSection(withoutRoffEscapes(manPageSource()), "OPTIONS")))
        names.merge(optionNames(tag));
    return names;
}

Names manExitStatuses()
{
    Names statuses;
    for (const auto& tag : tagLines(manSection(withoutRoffEscapes(manPageSource()), "EXIT STATUS")))
        statuses.merge(numbers(tag));
    return statuses;
}

TEST(ManPage, describesEveryOptionOfTheHelpTextAndNoOther)
{
    ASSERT_FALSE(manPageSource().empty()) << "cannot read " << TARVEL_RENDER_MAN_PAGE;
    const Names helpOptions = optionNames(usageText());
    // The extraction itself must find the options, or two empty sets would agree.
    ASSERT_TRUE(helpOptions.count("--preset") && helpOptions.count("-h") &&
                helpOptions.count("--response-csv"));

    EXPECT_EQ(manOptions(), helpOptions);
}

TEST(ManPage, listsTheExitStatusesOfTheHelpText)
{
    const std::string usage = usageText();
    const auto exitLine = usage.find("Exit status:");
    ASSERT_NE(exitLine, std::string::npos);
    const Names helpStatuses = numbers(usage.substr(exitLine));
    ASSERT_TRUE(helpStatuses.count("0") && helpStatuses.count("2"));

    EXPECT_EQ(manExitStatuses(), helpStatuses);
}

} // namespace
