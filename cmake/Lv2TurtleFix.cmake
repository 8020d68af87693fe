# Included at the end of product/plugin/CMakeLists.txt, after juce_add_plugin has attached the
# juce_lv2_helper step to Tarvel_LV2. POST_BUILD commands of a target run in the order they were
# added, so this one always sees the freshly generated dsp.ttl and manifest.ttl (see
# CorrectLv2Turtle.cmake and CorrectLv2Presets.cmake for what they correct and why).
if(TARGET Tarvel_LV2)
    add_custom_command(TARGET Tarvel_LV2 POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DTURTLE=$<TARGET_FILE_DIR:Tarvel_LV2>/dsp.ttl"
                -DPLUGIN_CLASS=lv2:EQPlugin
                -P "${CMAKE_CURRENT_LIST_DIR}/CorrectLv2Turtle.cmake"
        COMMAND "${CMAKE_COMMAND}" "-DTURTLE=$<TARGET_FILE_DIR:Tarvel_LV2>/manifest.ttl"
                -P "${CMAKE_CURRENT_LIST_DIR}/CorrectLv2Presets.cmake"
        COMMENT "Correcting the generated LV2 Turtle"
        VERBATIM)
endif()

# A cross build runs JUCE's Turtle writer under the emulator, where it does not exit on its own.
if(CMAKE_CROSSCOMPILING AND TARGET juce_lv2_helper)
    set_target_properties(juce_lv2_helper PROPERTIES CROSSCOMPILING_EMULATOR
        "${CMAKE_CURRENT_LIST_DIR}/Lv2HelperUnderEmulator.sh;${CMAKE_CROSSCOMPILING_EMULATOR}")
endif()
