#include "TarvelIdentity.h"

#include "TarvelVersion.h"

namespace QBK::TarvelIdentity
{

const ProductIdentity& identity()
{
    // The manual page is the published form of docs/manual.md.
    static const ProductIdentity tarvel{
        "Tarvel",
        TarvelVersion::version,
        TarvelVersion::build,
        TarvelVersion::makerWebSite,
        "https://quenbrook.example/tarvel/manual",
        "https://quenbrook.example/tarvel/releases",
    };
    return tarvel;
}

} // namespace QBK::TarvelIdentity
