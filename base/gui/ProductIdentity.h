#pragma once

// How the product names itself in the texts the user sees: the information box, the preset
// export and the local manual's file name.
namespace QBK::ProductIdentity
{
constexpr const char* name = "Tarvel";
constexpr const char* version = "3.0.0";
constexpr const char* buildNumber = "336";
} // namespace QBK::ProductIdentity
