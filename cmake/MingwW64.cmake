# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix-thread GCC, which has
# std::thread and std::mutex). scripts/build-windows.sh passes this file and the folder of the
# libraries it cross-built (CMAKE_PREFIX_PATH); the results run under Wine on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Windows keeps the stack 16-byte aligned, and GCC does not realign it for the 32- and 64-byte
# vectors of the AVX2 and AVX-512 kernels, whose spills would then fault on an aligned move.
# The assembler writes every vector move as an unaligned one, which costs nothing on CPUs that
# have those instruction sets.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
