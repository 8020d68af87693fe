#pragma once

// Every web address the editor opens, kept in one place so that a move of the site is one edit.
// The manual page is the published form of docs/manual.md.
namespace QBK::WebAddresses
{
constexpr const char* makerWebSite = "https://quenbrook.example";
constexpr const char* onlineManual = "https://quenbrook.example/tarvel/manual";
constexpr const char* releases = "https://quenbrook.example/tarvel/releases";
} // namespace QBK::WebAddresses
