// quorvel.exe's std::terminate handler, for MinGW's static libstdc++. Its
// own default prints the uncaught exception's demangled type to stderr,
// which a windowed program has not, and so links the whole C++ demangler
// (some 45 KB) into the program. A definition here keeps libstdc++'s out of
// the link; ending the process is what the default does after printing.
#include <cstdlib>
#include <exception>

void __gnu_cxx::__verbose_terminate_handler() { std::abort(); }
