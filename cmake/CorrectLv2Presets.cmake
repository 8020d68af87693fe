# Corrects the manifest.ttl that JUCE's juce_lv2_helper generates for an LV2 bundle.
# Run as a script:  cmake -DTURTLE=<bundle>/manifest.ttl -P CorrectLv2Presets.cmake
#
# The factory presets are listed in the bundle's manifest with a label only. Hosts that tell
# factory presets from the user's own (Ardour among them) count a preset as a factory one when it
# carries a comment or has a read-only file of its own inside the bundle; without either, the
# nine factory presets are filed as user presets. Each one gets an rdfs:comment here.
#
# Idempotent: running the step again on a fixed file changes nothing.

cmake_minimum_required(VERSION 3.22)

if(NOT DEFINED TURTLE OR NOT EXISTS "${TURTLE}")
    message(FATAL_ERROR "CorrectLv2Presets: no generated manifest at '${TURTLE}'")
endif()

file(READ "${TURTLE}" original)

# A preset whose label is followed directly by its state has no comment yet.
string(REGEX REPLACE
    "(\ta pset:Preset ;\n\tlv2:appliesTo <[^>\n]*> ;\n\trdfs:label \"[^\"\n]*\" ;\n)(\tstate:state )"
    "\\1\trdfs:comment \"Factory preset\" ;\n\\2" corrected "${original}")

if(NOT corrected STREQUAL original)
    file(WRITE "${TURTLE}" "${corrected}")
endif()
string(REGEX MATCHALL "rdfs:comment \"Factory preset\"" comments "${corrected}")
list(LENGTH comments numComments)
message(STATUS "CorrectLv2Presets: ${numComments} factory presets in ${TURTLE}")
