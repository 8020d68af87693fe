#pragma once

#include "ProductIdentity.h"

namespace QBK::TarvelIdentity
{

// Tarvel's name, version, build and web addresses, as the maker's frame shows them. The version
// and the build come from the build's one statement of them (the top-level CMakeLists.txt).
const ProductIdentity& identity();

} // namespace QBK::TarvelIdentity
