// Where a check puts each downloaded file: a new file of its own in the
// temporary directory, named after the URL's file part.
#pragma once

#include <string>
#include <string_view>

#include "check/body_file.h"

// The text after the last "/" or "\" of url (all of it when it has neither,
// less a leading double quote), up to its first double quote.
std::string FilePartOfUrl(std::string_view url);

// name with every character that Windows forbids in file names (control
// characters and < > : " / \ | ? *) replaced by "_".
std::string PortableFileName(std::string_view name);

// A body file for url, kept under its own name in the temporary directory:
// "quorvel-<unique>-<portable file part of url>". The caller deletes it.
BodyFile TemporaryBodyFile(std::string_view url);

// Makes a new folder of the user's own in the temporary directory,
// "quorvel-<unique>", and sets path to it. False when none can be made.
bool MakeTemporaryFolder(std::string& path);

// The name a downloaded installer keeps: the last segment of url's path
// (no query, no fragment) as PortableFileName makes it; "download" when that
// is empty or a dot segment.
std::string InstallerFileName(std::string_view url);
