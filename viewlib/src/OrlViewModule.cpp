#include "OrlViewModule.h"

#include "COrlViewApp.h"

#include <classlib/AFX_MAINTAIN_STATE2.h>

#include <optional>

namespace {
constexpr WORD kLanguageChinesePrc = 0x0804;
constexpr WORD kCodePageUtf16 = 1200;

OrlVersionResource VersionInfo() {
    OrlVersionResource version{{3, 0, 2, 1}, {3, 0, 2, 1}, kLanguageChinesePrc, kCodePageUtf16, {}};
    version.strings = {
        {u"Comments", u""},
        {u"CompanyName", u""},
        {u"FileDescription", u"OrlView DLL"},
        {u"FileVersion", u"3, 0, 2, 1"},
        {u"InternalName", u"OrlView"},
        {u"LegalCopyright", u""},
        {u"LegalTrademarks", u""},
        {u"OriginalFilename", u"OrlView.DLL"},
        {u"PrivateBuild", u""},
        {u"ProductName", u"OrlView Dynamic Link Library"},
        {u"ProductVersion", u"3, 0, 2, 1"},
        {u"SpecialBuild", u""},
    };
    return version;
}

// What the class library's entry point of a shared library with an application object does: on load
// the application object is made under the library's module state, initialised, and the module joins
// the resource search chain; on unload the reverse.
class LibraryLifetime {
public:
    LibraryLifetime() {
        AFX_MANAGE_STATE(OrlViewModuleState());
        m_app.emplace();
        m_app->InitInstance();
        AfxAddToResourceChain(OrlViewModuleState());
    }
    ~LibraryLifetime() {
        AFX_MANAGE_STATE(OrlViewModuleState());
        AfxRemoveFromResourceChain(OrlViewModuleState());
        m_app->ExitInstance();
    }
    LibraryLifetime(const LibraryLifetime&) = delete;
    LibraryLifetime& operator=(const LibraryLifetime&) = delete;

private:
    std::optional<COrlViewApp> m_app;
};

const LibraryLifetime theLibrary;
} // namespace

AFX_MODULE_STATE* OrlViewModuleState() {
    static AFX_MODULE_STATE* const state = [] {
        static AFX_MODULE_STATE module(TRUE);
        module.m_resources.versions[VS_VERSION_INFO] = VersionInfo();
        return &module;
    }();
    return state;
}
