// PDF files that the tests write themselves: a readable document of a few pages, and files that poppler
// must refuse.
#pragma once

#include <QString>

namespace PdfFixtures {
void ensureApplication();
// Pages of A4, each filled black in its upper half.
void writeDocument(const QString& path, int pages);
// A document whose encryption dictionary asks for a password that is not the empty one.
void writePasswordProtected(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
} // namespace PdfFixtures
