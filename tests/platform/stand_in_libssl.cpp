// A libssl.so.3 that holds none of OpenSSL's calls: a system whose libssl is
// another OpenSSL than the one the program was built for.
extern "C" int quorvel_stand_in_libssl() { return 0; }
