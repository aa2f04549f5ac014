# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
# The posix thread model gives std::thread to the tests. The program's own
# helper threads are Win32 threads behind the seam, so quorvel.exe links the
# win32-thread-model runtime instead (QUORVEL_WIN32_MODEL_RUNTIME): its
# exception support needs no winpthreads, about 24 KB. Everything links
# statically, so quorvel.exe needs no DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Target libraries come from the MinGW sysroot and from QUORVEL_TARGET_PREFIX
# (where scripts/build-windows.sh installs the libpng built for the target);
# never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${QUORVEL_TARGET_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib ships both libz.a and libz.dll.a; take the static one.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The folder of the win32-thread-model libstdc++ and libgcc; searched before
# the compiler's own, it gives quorvel.exe that runtime. The program's
# objects use no std::thread or std::mutex, so they link with either.
execute_process(COMMAND ${mingw_triple}-g++-win32 -print-file-name=libstdc++.a
                OUTPUT_VARIABLE win32_model_libstdcxx
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(IS_ABSOLUTE "${win32_model_libstdcxx}")
  get_filename_component(QUORVEL_WIN32_MODEL_RUNTIME "${win32_model_libstdcxx}"
                         DIRECTORY)
endif()

# Tests run under Wine when ctest runs them from this build.
find_program(QUORVEL_WINE wine)
if(QUORVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEL_WINE})
endif()
