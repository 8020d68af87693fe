# Corrects the dsp.ttl that JUCE's juce_lv2_helper generates for an LV2 bundle.
# Run as a script:  cmake -DTURTLE=<bundle>/dsp.ttl -P CorrectLv2Turtle.cmake
#
# JUCE 7.0.5 declares a choice parameter's range as its entry indices (0 .. N-1) but writes each
# scale point's rdf:value normalised (index / (N-1)). A host that picks a labelled scale point
# sends that value as the parameter value, which the plug-in reads as an index: every position
# but the first lands on another entry (measured: "500 CPS" gives "200 CPS", "1000 CPS" gives
# "300 CPS"); only two-entry switches come out right. The scale points of one parameter are
# written in entry order, so the value of the k-th point after an lv2:scalePoint keyword is k.
#
# The maker's address is written as a bare <name@host> IRI, which Turtle readers resolve as a
# relative file path inside the bundle; foaf:mbox wants a mailto: IRI.
#
# The wrapper declares every effect as a plain lv2:Plugin. With -DPLUGIN_CLASS=lv2:EQPlugin (or
# any other class) the plug-in also gets that class, so hosts file it where the VST3 category
# already puts it.
#
# The wrapper describes the plug-in with doap:maintainer and doap:release, whose domain is
# doap:Project, without saying that the plug-in is one; and the presets in manifest.ttl store the
# program index under <URI:Program>, a property declared nowhere. lv2_validate reports both; the
# plug-in is typed as a doap:Project and the property gets its declaration and label here.
#
# The ranges and defaults of the parameters are written as Turtle integers where the value is
# whole (lv2:maximum 10); LV2 expects floats there, and checkers report every such range. Whole
# numbers get a decimal point, which makes them decimal (float) literals.
#
# All corrections are idempotent: running the step again on a fixed file changes nothing.

cmake_minimum_required(VERSION 3.22)

if(NOT DEFINED TURTLE OR NOT EXISTS "${TURTLE}")
    message(FATAL_ERROR "CorrectLv2Turtle: no generated Turtle at '${TURTLE}'")
endif()

file(READ "${TURTLE}" original)

set(pointsKeyword "lv2:scalePoint")
set(valueKeyword "rdf:value ")
string(LENGTH "${pointsKeyword}" pointsKeywordLength)
string(LENGTH "${valueKeyword}" valueKeywordLength)

set(corrected "")
set(rest "${original}")
set(entryIndex 0)
set(numRewritten 0)

while(TRUE)
    string(FIND "${rest}" "${valueKeyword}" valueAt)
    if(valueAt EQUAL -1)
        string(APPEND corrected "${rest}")
        break()
    endif()

    # A new parameter's list of scale points starts counting again from its first entry.
    string(FIND "${rest}" "${pointsKeyword}" pointsAt)
    if(pointsAt GREATER -1 AND pointsAt LESS valueAt)
        math(EXPR afterPoints "${pointsAt} + ${pointsKeywordLength}")
        string(SUBSTRING "${rest}" 0 ${afterPoints} head)
        string(SUBSTRING "${rest}" ${afterPoints} -1 rest)
        string(APPEND corrected "${head}")
        set(entryIndex 0)
        continue()
    endif()

    math(EXPR afterValue "${valueAt} + ${valueKeywordLength}")
    string(SUBSTRING "${rest}" 0 ${afterValue} head)
    string(SUBSTRING "${rest}" ${afterValue} -1 rest)
    string(REGEX MATCH "^[-+0-9.eE]+" oldValue "${rest}")
    if(oldValue STREQUAL "")
        message(FATAL_ERROR "CorrectLv2Turtle: rdf:value without a number in '${TURTLE}'")
    endif()
    string(LENGTH "${oldValue}" oldValueLength)
    string(SUBSTRING "${rest}" ${oldValueLength} -1 rest)
    string(APPEND corrected "${head}${entryIndex}")
    math(EXPR entryIndex "${entryIndex} + 1")
    math(EXPR numRewritten "${numRewritten} + 1")
endwhile()

string(REGEX REPLACE "(lv2:(default|minimum|maximum) [-+]?[0-9]+)([ \t\n;])" "\\1.0\\3"
    corrected "${corrected}")

string(REGEX REPLACE "foaf:mbox <([^:>]+@[^>]+)>" "foaf:mbox <mailto:\\1>" corrected "${corrected}")

if(DEFINED PLUGIN_CLASS AND NOT PLUGIN_CLASS STREQUAL "")
    string(REPLACE "\ta lv2:Plugin ;" "\ta lv2:Plugin , ${PLUGIN_CLASS} ;" corrected "${corrected}")
endif()

string(FIND "${corrected}" "doap:Project" projectAt)
if(projectAt EQUAL -1)
    string(REGEX REPLACE "(\ta lv2:Plugin[^;\n]*) ;" "\\1 , doap:Project ;" corrected "${corrected}")
endif()

# The licence the package declares too (packaging/copyright.in): the binaries carry JUCE's GPL code.
string(FIND "${corrected}" "doap:license" licenseAt)
if(licenseAt EQUAL -1)
    string(REGEX REPLACE "(\tdoap:name \"[^\"\n]*\" ;)"
        "\\1\n\tdoap:license <https://spdx.org/licenses/GPL-3.0-only> ;" corrected "${corrected}")
endif()

string(FIND "${corrected}" "plug:Program\n" programAt)
if(programAt EQUAL -1)
    string(APPEND corrected "\nplug:Program\n"
        "\ta rdf:Property ;\n"
        "\trdfs:label \"Program\" ;\n"
        "\trdfs:comment \"Index of the factory program that a preset selects\" ;\n"
        "\trdfs:range xsd:int .\n")
endif()

if(NOT corrected STREQUAL original)
    file(WRITE "${TURTLE}" "${corrected}")
endif()
message(STATUS "CorrectLv2Turtle: ${numRewritten} scale point values in ${TURTLE}")
