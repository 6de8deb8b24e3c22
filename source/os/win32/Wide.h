// UTF-8 and the UTF-16 of Windows' own calls, and Windows' error numbers as errno's, for
// the Windows half of the OS boundary only.
#pragma once

#include <string>

struct _GUID;

namespace os::win32 {

std::wstring fWide(const std::string& utf8);
std::string fUtf8(const wchar_t* wide, size_t length);
std::string fUtf8(const std::wstring& wide);
// The errno value nearest a Windows error (GetLastError).
int fErrnoOf(unsigned long windowsError);
// A path as the system gives it, with "/" between its parts as the game writes them.
std::string fGenericPath(const std::wstring& wide);
// A folder the system keeps for the user (a KNOWNFOLDERID), made when missing; "" when
// the system names none.
std::string fKnownFolder(const _GUID& id);

}  // namespace os::win32
