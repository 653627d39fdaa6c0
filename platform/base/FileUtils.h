#pragma once

#include "platform/base/Types.h"

// File-name helpers; "/" is the only path delimiter.

// Index 0 is the running executable's real path; the program takes no other arguments.
AnsiString ParamStr(int Index);

// The folder part, up to and including the last "/"; empty when there is none.
AnsiString ExtractFilePath(const AnsiString& FileName);
// The part after the last "/".
AnsiString ExtractFileName(const AnsiString& FileName);
// From the last "." after the last "/" to the end, the "." included; empty when none.
AnsiString ExtractFileExt(const AnsiString& FileName);
// Replaces the extension (see ExtractFileExt), or appends Extension when there is none.
AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension);

// True when something that is not a folder exists at the path.
bool FileExists(const AnsiString& FileName);
bool DirectoryExists(const AnsiString& Name);
bool DeleteFile(const AnsiString& FileName);

// True when Path is a folder of the user's own that nobody else may enter or change, and not
// a symbolic link.
bool IsPrivateFolder(const AnsiString& Path);
// Creates the folder Path (mode 0700) and its missing parents; true when it is then private
// (IsPrivateFolder).
bool ForcePrivateFolder(const AnsiString& Path);
