// Names nobody else holds, for files made without one and for new folders.
#pragma once

#include <string>

#include "platform/platform.h"

// Names a file from CreateUnnamedFile front + a random token + back, trying
// fresh tokens while the name is taken. Sets path to the name given. False
// when no name can be given.
bool GiveUniqueName(platform::File* file, const std::string& front,
                    const std::string& back, std::string& path);

// Creates a new folder (CreateNewFolder) named front + a random token, trying
// fresh tokens while the name is taken. Sets path to its name. False when
// none can be made.
bool MakeUniqueFolder(const std::string& front, std::string& path);
