// Writes the UI's Turtle (ui.ttl) into the LV2 bundle from the port table, so that the UI's
// description cannot drift from the ports it talks to.
//   tarvel-lv2ui-ttl OUTPUT.ttl UI-BINARY-NAME
#include "Lv2Ports.h"

#include <fstream>
#include <iostream>

namespace
{
using namespace QBK::TarvelLv2;

void writeUiOf(std::ostream& out, const char* plugin)
{
    out << "<" << plugin << ">\n    ui:ui <" << uiUri << "> .\n\n";
}

void writeUi(std::ostream& out, const char* binary)
{
    out << "<" << uiUri << ">\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary <" << binary
        << "> ;\n"
        // JUCE's GUI runs only when the host calls idle, inside the host's window.
        << "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
        << "    lv2:optionalFeature ui:touch , ui:noUserResize ;\n"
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
    if (argc != 3)
    {
        std::cerr << "usage: tarvel-lv2ui-ttl OUTPUT.ttl UI-BINARY-NAME\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n";
    writeUiOf(out, pluginUri);
    writeUiOf(out, monoPluginUri);
    writeUi(out, argv[2]);
    out.close();
    if (!out)
    {
        std::cerr << "tarvel-lv2ui-ttl: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
