# The maker's Windows-only code (base/windows), compiled into the plug-in's shared code, which
# every Windows binary links: the VST3, the Standalone, the renderer, the probe (and the CLAP).
target_sources(Tarvel PRIVATE "${PROJECT_SOURCE_DIR}/base/windows/DxgiFactoryFallback.cpp")
