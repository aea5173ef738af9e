// The library's own texts (dialogs and notices) in the operator's language: Simplified Chinese under
// zh_* locales, the English source texts otherwise. The translations are built into the library.
#pragma once

namespace twscan {

// Installs the library's translator into the running application, once; without one, nothing.
// Safe from any thread (the application's translators are guarded by Qt).
void installLibraryTranslator();

} // namespace twscan
