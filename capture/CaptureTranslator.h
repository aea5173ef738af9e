// The capture program's own texts in the operator's language: Simplified Chinese under zh_* locales,
// the English source texts otherwise. The texts the station shows as given stay as they are.
#pragma once

#include <classlib/CString.h>

#include <QCoreApplication>

// Installs the program's translator into the running application; without a Chinese locale, nothing.
void InstallCaptureTranslator();

// One of the program's own texts in the operator's language; the source is marked for lupdate with
// QT_TRANSLATE_NOOP("Capture", "...").
CString CaptureText(const char* sourceText);
