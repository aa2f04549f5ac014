// The client size of the main window as it opens, which the bare windows the
// start-up bench compares against take too.
#pragma once

constexpr int kBareClientWidth = 300;
constexpr int kBareClientHeight = 261;
