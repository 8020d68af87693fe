// Writes the UI's Turtle (ui.ttl) into the LV2 bundle from the port table, so that the UI's
// description cannot drift from the ports it talks to. The manifest (product/lv2) names the UI,
// its type and its binary, and links it to the plug-ins.
//   tarvel-lv2ui-ttl OUTPUT.ttl
#include "Lv2Ports.h"

#include <fstream>
#include <iostream>

namespace
{
using namespace QBK::TarvelLv2;

void writeUi(std::ostream& out)
{
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
        << "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n"
        << "<" << uiUri << ">\n";
    // JUCE's GUI runs only when the host calls idle, and only inside the host's window.
    out << "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
        << "    lv2:optionalFeature ui:touch , ui:noUserResize , opts:options , urid:map ;\n"
        // A HiDPI host's scale: the first editor opens at it.
        << "    opts:supportedOption ui:scaleFactor ;\n"
        << "    lv2:extensionData ui:idleInterface";
    for (int port = 0; port < numParameterPorts; ++port)
        out << " ;\n    ui:portNotification [\n"
            << "        ui:plugin <" << pluginUri << "> ;\n"
            << "        lv2:symbol \"" << parameterAtPort(port).id << "\" ;\n"
            << "        ui:protocol ui:floatProtocol\n"
            << "    ]";
    out << " .\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tarvel-lv2ui-ttl OUTPUT.ttl\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::trunc);
    writeUi(out);
    out.close();
    if (!out)
    {
        std::cerr << "tarvel-lv2ui-ttl: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
