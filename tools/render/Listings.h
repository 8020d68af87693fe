#pragma once

#include <string>

namespace QBK
{
class TarvelProcessor;
}

namespace QBK::Render
{

// The text of --list-presets: one preset a line, its number and name.
std::string presetListing(TarvelProcessor& processor);

// The text of --list-params: one parameter a line in host order, with its default and what it
// accepts on the command line.
std::string parameterListing(TarvelProcessor& processor);

} // namespace QBK::Render
