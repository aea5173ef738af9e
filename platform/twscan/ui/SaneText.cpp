#include "SaneText.h"

#include <libintl.h>

#include <mutex>

namespace twscan {

namespace {

constexpr const char* kSaneDomain = "sane-backends";

} // namespace

QString saneText(const char* text) {
    // An empty message id would give the catalogue's header.
    if (!text || !*text)
        return QString();
    static std::once_flag utf8;
    std::call_once(utf8, [] { bind_textdomain_codeset(kSaneDomain, "UTF-8"); });
    return QString::fromUtf8(dgettext(kSaneDomain, text));
}

} // namespace twscan
