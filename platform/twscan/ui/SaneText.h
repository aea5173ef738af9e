// SANE's own texts (option titles and descriptions, list entries, status texts) in the operator's
// language, from SANE's message catalogue.
#pragma once

#include <QString>

namespace twscan {

QString saneText(const char* text);

} // namespace twscan
