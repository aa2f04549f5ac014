// The one compiled file of quorvel_gtest_header, whose precompiled
// GoogleTest header every test program reuses.
