// Writes the LV2 bundle's Turtle (manifest.ttl, tarvel.ttl, presets.ttl) from the parameter and
// preset tables. Built for and run on the build machine, also when the product is cross-built:
// it reads nothing but the tables' headers.
//
//   tarvel-lv2-turtle OUTPUT_DIR DSP_BINARY [UI_BINARY UI_TURTLE]

#include "Lv2Ports.h"
#include "TarvelPresets.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
using namespace QBK;
using namespace QBK::TarvelLv2;
using TarvelParameters::Kind;

constexpr int minorVersion = 2; // even: a stable release; 0 was the framework's wrapper
constexpr int microVersion = 0;

// Each Turtle file starts with these prefixes, so each one can be read on its own.
const char* const prefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                             "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";

// Shortest text that reads back as the same float, written as a Turtle decimal.
std::string number(float value)
{
    // Tries 1 to 9 significant digits and stops at the first text that parses back to the same
    // float. For example, 0.5f is written as 0.5 at one digit.
    char text[32];
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::stof(text) == value)
            break;
    }
    std::string written = text;
    // Text with neither a point nor an exponent, such as 3 from 3.0f, would read as a Turtle
    // integer, so .0 is appended to give 3.0.
    if (written.find_first_of(".e") == std::string::npos)
        written += ".0";
    return written;
}

std::string integer(float value)
{
    // Truncates toward zero. It is used only for selector values.
    return std::to_string(static_cast<long>(value));
}

std::string quoted(const std::string& text)
{
    // Backslash-escapes quotes and backslashes so they cannot end the string; every other
    // character is copied unchanged.
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string uri(const std::string& text)
{
    return "<" + text + ">";
}

std::string presetUri(const TarvelPresets::FactoryPreset& preset)
{
    // The preset's name goes into the fragment unchanged, so manifest.ttl and presets.ttl build
    // the same URI for the same preset.
    return std::string(pluginUri) + "#preset-" + preset.name;
}

void writeScalePoints(std::ostream& out, const TarvelParameters::Parameter& p)
{
    // A selector gets one labelled point per entry, valued by its index 0 .. n - 1, which is also
    // its plain value.
    if (p.kind == Kind::Choice)
    {
        for (int entry = 0; entry < p.numChoices; ++entry)
            out << "        lv2:scalePoint [ rdfs:label " << quoted(p.choices[entry])
                << " ; rdf:value " << entry << " ] ;\n";
    }
    else if (p.kind == Kind::Level)
    {
        // Labels the level's minimum plain value, in dB, as Off.
        out << "        lv2:scalePoint [ rdfs:label \"Off\" ; rdf:value "
            << number(PlainValues::minimum(p)) << " ] ;\n";
    }
}

void writeParameterPort(std::ostream& out, int port)
{
    // The port index equals the host index, so the parameter is found by host index. Its id serves
    // as both symbol and name.
    const auto& p = parameterAtPort(port);
    out << "    lv2:port [\n"
        << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << port << " ;\n"
        << "        lv2:symbol " << quoted(p.id) << " ;\n"
        << "        lv2:name " << quoted(p.id) << " ;\n";
    // lv2lint wants an integer port's values as integers and any other's as decimals.
    const auto value = [&p](float v) { return p.kind == Kind::Choice ? integer(v) : number(v); };
    // Default, minimum and maximum are plain values, the same numbers the instance reads from the
    // port.
    out << "        lv2:default " << value(PlainValues::defaultValue(p)) << " ;\n"
        << "        lv2:minimum " << value(PlainValues::minimum(p)) << " ;\n"
        << "        lv2:maximum " << value(PlainValues::maximum(p)) << " ;\n";
    // A selector with two entries, such as the EQ switch, is marked toggled; longer ones are
    // enumerations.
    if (p.kind == Kind::Choice)
        out << "        lv2:portProperty lv2:integer , "
            << (p.numChoices == 2 ? "lv2:toggled" : "lv2:enumeration") << " ;\n";
    // Only the output level carries a unit, because its plain value is in dB.
    if (p.kind == Kind::Level)
        out << "        units:unit units:db ;\n";
    writeScalePoints(out, p);
    out << "    ] ;\n";
}

// Hosts pair the audio ports by their groups: the input and the output, left and right or the
// one mono channel.
std::string groupUri(const char* pluginUriText, bool input)
{
    // The group URIs are fragments of each plug-in's own URI, so the stereo and mono plug-ins get
    // separate groups.
    return uri(std::string(pluginUriText) + (input ? "#group_in" : "#group_out"));
}

void writeGroups(std::ostream& out, const char* pluginUriText, bool stereo)
{
    const char* kind = stereo ? "pg:StereoGroup" : "pg:MonoGroup";
    // The output group names the input group as its source, and both share the stereo or mono kind
    // chosen above.
    out << groupUri(pluginUriText, true) << "\n"
        << "    a " << kind << " , pg:InputGroup ;\n"
        << "    lv2:symbol \"group_in\" ;\n"
        << "    rdfs:label \"Input\" .\n\n"
        << groupUri(pluginUriText, false) << "\n"
        << "    a " << kind << " , pg:OutputGroup ;\n"
        << "    lv2:symbol \"group_out\" ;\n"
        << "    rdfs:label \"Output\" ;\n"
        << "    pg:source " << groupUri(pluginUriText, true) << " .\n\n";
}

struct AudioPort
{
    int index;
    bool input;
    const char* symbol;
    const char* name;
    const char* channel; // pg:left, pg:right or pg:center
};

void writeAudioPort(std::ostream& out, const char* pluginUriText, const AudioPort& port, bool last)
{
    // Only the port marked last ends the plug-in's statement with a period; the others continue it
    // with a semicolon.
    out << "    lv2:port [\n"
        << "        a lv2:AudioPort , " << (port.input ? "lv2:InputPort" : "lv2:OutputPort")
        << " ;\n"
        << "        lv2:index " << port.index << " ;\n"
        << "        lv2:symbol " << quoted(port.symbol) << " ;\n"
        << "        lv2:name " << quoted(port.name) << " ;\n"
        << "        pg:group " << groupUri(pluginUriText, port.input) << " ;\n"
        << "        lv2:designation " << port.channel << " ;\n"
        << "    ]" << (last ? " .\n\n" : " ;\n");
}

void writePlugin(std::ostream& out, const char* pluginUriText, const char* name, bool stereo)
{
    out << uri(pluginUriText) << "\n"
        << "    a lv2:Plugin , lv2:EQPlugin , doap:Project ;\n"
        << "    lv2:project <https://quenbrook.example/tarvel> ;\n"
        << "    doap:name " << quoted(name) << " ;\n"
        << "    doap:shortdesc \"Analog-modelled passive mid-range equaliser\" ;\n"
        << "    rdfs:comment \"A component-level model of a passive mid-range equaliser (three "
           "LC-network sections with stepped frequency selectors) followed by three vacuum-tube "
           "stages, with a constant latency of "
        << latencySamples << " samples.\" ;\n"
        << "    doap:license <http://spdx.org/licenses/GPL-3.0-only> ;\n"
        << "    doap:maintainer <https://quenbrook.example> ;\n"
        << "    lv2:minorVersion " << minorVersion << " ;\n"
        << "    lv2:microVersion " << microVersion << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n";
    // Control ports come first in port order, then the enable and latency ports, then the audio
    // ports, matching the indices in Lv2Ports.h.
    for (int port = 0; port < numParameterPorts; ++port)
        writeParameterPort(out, port);
    // Through lv2:enabled the host can bypass via this port, and the instance treats any value
    // below 0.5 as bypassed. The latency port declares latencySamples as its maximum, while run
    // writes the driver's latency into it.
    out << "    lv2:port [\n"
        << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << enablePort << " ;\n"
        << "        lv2:symbol " << quoted(enableSymbol) << " ;\n"
        << "        lv2:name \"Enable\" ;\n"
        << "        lv2:default 1 ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum 1 ;\n"
        << "        lv2:designation lv2:enabled ;\n"
        << "        lv2:portProperty lv2:integer , lv2:toggled ;\n"
        << "    ] ;\n"
        << "    lv2:port [\n"
        << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << latencyPort << " ;\n"
        << "        lv2:symbol " << quoted(latencySymbol) << " ;\n"
        << "        lv2:name \"Latency\" ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum " << latencySamples << " ;\n"
        << "        lv2:designation lv2:latency ;\n"
        << "        lv2:portProperty lv2:integer , lv2:reportsLatency ;\n"
        << "        units:unit units:frame ;\n"
        << "    ] ;\n";
    // The last output port closes the plug-in statement, so the groups that follow start
    // statements of their own.
    if (stereo)
    {
        writeAudioPort(out, pluginUriText, {audioInLeftPort, true, "in_l", "Input Left", "pg:left"},
                       false);
        writeAudioPort(out, pluginUriText,
                       {audioInRightPort, true, "in_r", "Input Right", "pg:right"}, false);
        writeAudioPort(out, pluginUriText,
                       {audioOutLeftPort, false, "out_l", "Output Left", "pg:left"}, false);
        writeAudioPort(out, pluginUriText,
                       {audioOutRightPort, false, "out_r", "Output Right", "pg:right"}, true);
    }
    else
    {
        // The one mono channel is designated the centre.
        writeAudioPort(out, pluginUriText, {audioInMonoPort, true, "in", "Input", "pg:center"},
                       false);
        writeAudioPort(out, pluginUriText, {audioOutMonoPort, false, "out", "Output", "pg:center"},
                       true);
    }
    // The groups are written after the plug-in statement has ended, as separate subjects.
    writeGroups(out, pluginUriText, stereo);
}

std::string pluginTurtle()
{
    std::ostringstream out;
    out << prefixes;
    // The maintainer and project statements are written once and shared by both plug-in statements
    // below.
    out << "<https://quenbrook.example>\n"
        << "    a foaf:Person ;\n"
        << "    foaf:name \"Quenbrook\" ;\n"
        << "    foaf:mbox <mailto:support@quenbrook.example> ;\n"
        << "    foaf:homepage <https://quenbrook.example> .\n\n"
        << "<https://quenbrook.example/tarvel>\n"
        << "    a doap:Project ;\n"
        << "    doap:name \"Tarvel\" ;\n"
        << "    doap:maintainer <https://quenbrook.example> .\n\n";
    // Both plug-ins go into the one tarvel.ttl, which the manifest names in seeAlso for each.
    writePlugin(out, pluginUri, "Tarvel", true);
    writePlugin(out, monoPluginUri, "Tarvel Mono", false);
    return out.str();
}

std::string presetsTurtle()
{
    std::ostringstream out;
    out << prefixes;
    // Each factory preset applies to both the stereo and the mono plug-in, since their control
    // ports are the same.
    for (const auto& preset : TarvelPresets::factoryPresets)
    {
        out << uri(presetUri(preset)) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(pluginUri) << " , " << uri(monoPluginUri) << " ;\n"
            << "    rdfs:label " << quoted(preset.name) << " ;\n"
            << "    rdfs:comment \"Factory preset\" ;\n";
        // Every preset lists all parameter ports by symbol; the last port ends the statement with
        // a period.
        for (int port = 0; port < numParameterPorts; ++port)
        {
            const auto& p = parameterAtPort(port);
            // Presets store normalised values by product index. fromNormalised turns each into the
            // plain value its port takes, rounding selectors to the nearest entry.
            const float value = PlainValues::fromNormalised(p, preset.values[p.productIndex]);
            out << "    lv2:port [ lv2:symbol " << quoted(p.id) << " ; pset:value " << number(value)
                << " ]" << (port + 1 < numParameterPorts ? " ;\n" : " .\n\n");
        }
    }
    return out.str();
}

std::string manifestTurtle(const std::string& dspBinary, const std::string& uiBinary,
                           const std::string& uiTurtle)
{
    std::ostringstream out;
    out << prefixes;
    // Hosts find a UI only through the plug-in's own data (ui:ui), and read the UI's Turtle
    // when it is among the plug-in's files.
    for (const char* plugin : {pluginUri, monoPluginUri})
    {
        out << uri(plugin) << "\n"
            << "    a lv2:Plugin ;\n"
            << "    lv2:binary " << uri(dspBinary) << " ;\n";
        // An empty UI binary, from the two-argument form, leaves out the UI link and the UI's
        // Turtle.
        if (!uiBinary.empty())
            out << "    ui:ui " << uri(uiUri) << " ;\n"
                << "    rdfs:seeAlso <tarvel.ttl> , " << uri(uiTurtle) << " .\n\n";
        else
            out << "    rdfs:seeAlso <tarvel.ttl> .\n\n";
    }
    // The presets are also listed in the manifest, which points hosts to presets.ttl for their
    // values.
    for (const auto& preset : TarvelPresets::factoryPresets)
        out << uri(presetUri(preset)) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(pluginUri) << " , " << uri(monoPluginUri) << " ;\n"
            << "    rdfs:seeAlso <presets.ttl> .\n\n";
    // The UI gets its own statement only when a UI binary was given.
    if (!uiBinary.empty())
        out << uri(uiUri) << "\n"
            << "    a ui:X11UI ;\n"
            << "    ui:binary " << uri(uiBinary) << " ;\n"
            << "    rdfs:seeAlso " << uri(uiTurtle) << " .\n";
    return out.str();
}

bool write(const std::string& path, const std::string& text)
{
    // A truncating binary write keeps the text byte for byte, with no newline translation.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    // The stream state after close reflects the open, the write and the close together; a failure
    // is reported by path.
    if (!file)
        std::cerr << "tarvel-lv2-turtle: cannot write " << path << "\n";
    return static_cast<bool>(file);
}
} // namespace

int main(int argc, char** argv)
{
    // The tool takes the output directory and the DSP binary, optionally followed by both the UI
    // binary and the UI Turtle. Any other argument count is a usage error with exit code 2.
    if (argc != 3 && argc != 5)
    {
        std::cerr << "usage: tarvel-lv2-turtle OUTPUT_DIR DSP_BINARY [UI_BINARY UI_TURTLE]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::string uiBinary = argc == 5 ? argv[3] : "";
    const std::string uiTurtle = argc == 5 ? argv[4] : "";
    // The && chain stops at the first file that fails, so later files are not written, and the
    // exit code is then 1.
    const bool written =
        write(dir + "/manifest.ttl", manifestTurtle(argv[2], uiBinary, uiTurtle)) &&
        write(dir + "/tarvel.ttl", pluginTurtle()) && write(dir + "/presets.ttl", presetsTurtle());
    return written ? 0 : 1;
}
