// The Win32 kernel, shell and user functions the system calls, with Win32's contracts: UTF-16 in
// and out, UTF-8 at the OS, BOOL results with the reason in GetLastError.
#pragma once

#include <classlib/WinTypes.h>

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_READ_FAULT = 30;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_LOCK_VIOLATION = 33;
inline constexpr DWORD ERROR_HANDLE_EOF = 38;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_DIRECTORY = 267;

DWORD GetLastError();
void SetLastError(DWORD dwErrCode);
// The Win32 error code for a POSIX errno value.
DWORD OrlErrorFromErrno(int error);

// Private profile (ini) files: sections and keys compared without case, the first of duplicate
// sections or keys wins, values cut to the buffer as Windows cuts them. A name without a folder
// lives in the user's configuration folder. Writes replace the file atomically. Reading needs a
// section and a key (listing names is not offered).
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);

// Null: the program file (/proc/self/exe); a module's instance handle: the file that holds it.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_APPDATA = 0x001A;
// Into a MAX_PATH buffer: the personal (documents) folder of the XDG user directories, or for
// CSIDL_APPDATA the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
BOOL SHGetSpecialFolderPathW(HWND hwnd, LPWSTR pszPath, int csidl, BOOL fCreate);

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// The copy reaches its name whole or not at all: it is written beside it and renamed into place.
BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
BOOL DeleteFileW(LPCWSTR lpFileName);
BOOL PathFileExistsW(LPCWSTR pszPath);
// FILE_ATTRIBUTE_DIRECTORY for a folder, else FALSE.
BOOL PathIsDirectoryW(LPCWSTR pszPath);

// Milliseconds of a monotonic clock, wrapping at 32 bits.
DWORD GetTickCount();

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
// Both code pages are UTF-8 here. A buffer too small gets the whole characters that fit and the
// call fails with ERROR_INSUFFICIENT_BUFFER, as Win32 does; a zero-sized buffer asks for the size.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": 39 units with the zero, 0 when cchMax is smaller.
int StringFromGUID2(REFGUID rguid, LPWSTR lpsz, int cchMax);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
// Screen sizes from Qt's screens; 0 without a GUI application or for other indices.
int GetSystemMetrics(int nIndex);

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
inline constexpr DWORD CREATE_SUSPENDED = 0x4;
// Starts fn(param) on a new thread; its handle can be waited for and is closed with CloseHandle,
// which leaves a running thread to go on by itself. CREATE_SUSPENDED is not offered.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, size_t dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    DWORD* lpThreadId);
BOOL CloseHandle(HANDLE hObject);

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
// Waits for a thread of CreateThread to end. On the user-interface thread the wait goes on carrying
// out the sends of other threads (as a message-pumping wait does), so that a thread blocked in a
// send can end; the operator's input waits.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
