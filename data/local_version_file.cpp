/*
 * Loads localversion.txt through the owner-checked reader, restarting the shared counter so its
 * lines fill LocalVersionInfo from slot 0.
 */
#include "data/local_version_file.h"

#include "data/tables.h"

int LoadLocalVersionFile(const LaterLine& laterLine) {
  SharedLineCounter = 0;
  return ReadDataFileIntoTable("localversion.txt", LocalVersionInfo,
                               SharedLineCounter, laterLine)
             ? 1
             : 0;
}
