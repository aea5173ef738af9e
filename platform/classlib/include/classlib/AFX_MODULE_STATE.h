// Per-module state: each module (the program, each library with its own application object) has
// one, with its instance handle, application object and resources. Each thread has a current
// module state; resources are looked up there first, then along the resource search chain.
#pragma once

#include <classlib/OrlModuleResources.h>
#include <classlib/WinTypes.h>

#include <map>
#include <vector>

class CWinApp;

class AFX_MODULE_STATE {
public:
    explicit AFX_MODULE_STATE(BOOL bDLL = FALSE);
    AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
    AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

    BOOL m_bDLL;
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    LPCWSTR m_lpszCurrentAppName = nullptr;
    CWinApp* m_pCurrentWinApp = nullptr;
    OrlModuleResources m_resources;
};

// The calling thread's current module state; the program's own when none was set.
AFX_MODULE_STATE* AfxGetModuleState();
// The program's module state.
AFX_MODULE_STATE* AfxGetAppModuleState();
// Makes pNew current for the calling thread (null: the program's); returns what was set before.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNew);

// The search chain that resource lookups walk after the current module and the program.
void AfxAddToResourceChain(AFX_MODULE_STATE* pState);
void AfxRemoveFromResourceChain(AFX_MODULE_STATE* pState);
// Current module, then the program, then the chain in order of entry, each once.
std::vector<AFX_MODULE_STATE*> AfxGetResourceSearchOrder();

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
CWinApp* AfxGetApp();
LPCWSTR AfxGetAppName();

// The first module along the search order whose table `table` holds `id`, or null.
template <class T> const T* AfxFindResource(std::map<UINT, T> OrlModuleResources::*table, UINT id) {
    for (AFX_MODULE_STATE* state : AfxGetResourceSearchOrder()) {
        const auto& entries = state->m_resources.*table;
        if (auto found = entries.find(id); found != entries.end())
            return &found->second;
    }
    return nullptr;
}
