// A download into a file by path, as the tests and the bench fetch: the
// check itself keeps its bodies in files of its own choosing.
#pragma once

// 1 when the server's answer was accepted and the whole body is at filePath;
// 0 otherwise, with nothing left at filePath that was not there before.
int FetchHttpFile(const char* url, const char* filePath);
