// The live window objects, so that a handle from anywhere (another thread, a queued message) is
// checked before it is used, and the work that must run on the user-interface thread.
#pragma once

#include <classlib/WinTypes.h>

#include <functional>
#include <vector>

class CWnd;

namespace OrlWindowRegistry {

void Add(CWnd* pWnd);
void Remove(CWnd* pWnd);
// The window object behind hWnd while its window exists, else null.
CWnd* Find(HWND hWnd);
std::vector<CWnd*> TopLevelWindows();

// Runs `work` on the user-interface thread: at once when called there (or without an application),
// else queued, and waits for it to finish.
void SendToUiThread(std::function<void()> work);
// Queues `work` for the user-interface thread's event loop, from any thread.
void PostToUiThread(std::function<void()> work);

} // namespace OrlWindowRegistry
