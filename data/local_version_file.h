#pragma once

#include "data/text_lines.h"

// Loads "localversion.txt" from the current directory into LocalVersionInfo;
// 1 when the file could be opened, 0 otherwise. Each line after the last one
// kept goes to laterLine, when given, as it is read.
int LoadLocalVersionFile(const LaterLine& laterLine = nullptr);
