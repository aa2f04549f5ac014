// Names nobody else holds, for files made without one.
#pragma once

#include <string>

#include "platform/platform.h"

// Names a file from CreateUnnamedFile front + a random token + back, trying
// fresh tokens while the name is taken. Sets path to the name given. False
// when no name can be given.
bool GiveUniqueName(platform::File* file, const std::string& front,
                    const std::string& back, std::string& path);
