#pragma once

namespace QBK
{

// What a product tells the maker's frame about itself: the name, version and build the user
// reads (processor name, About page, information box, preset export, local manual) and the web
// addresses the editor opens. The product hands one to its processor; the frame names no product.
struct ProductIdentity
{
    const char* name = "";
    const char* version = "";
    const char* build = "";
    const char* makerWebSite = "";
    const char* onlineManual = "";
    const char* releases = "";
    // The maker's folder, under the user's application data (the settings file, shared by all
    // the maker's products) and the system's applications (the installed manuals).
    const char* makerFolder = "Quenbrook";
};

} // namespace QBK
