/*
 * Builds the test PDFs in two ways: readable pages are painted through Qt's PDF writer, while the
 * locked file is assembled as text, so that its encryption dictionary can be set directly.
 */
#include "PdfFixtures.h"

#include <QApplication>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace PdfFixtures {

void ensureApplication() {
    // QApplication keeps references to argc and argv, so they must last as long as it does. It is
    // created once and left alive until the process ends.
    static int argc = 1;
    static char name[] = "pdfcontrol_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

void writeDocument(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    // Destroyed before the writer, which ends the document, so the file is complete on return.
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The writer starts with a page open, so a new one is needed only between pages.
        if (i > 0)
            writer.newPage();
        const QRect page = painter.viewport();
        painter.fillRect(0, 0, page.width(), page.height() / 2, Qt::black);
    }
}

void writePasswordProtected(const QString& path) {
    // Owner and user keys that no empty password produces: poppler opens the file locked.
    const QByteArray key(32, 'k');
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + key.toHex() + "> /U <" + key.toHex() + "> /P -4 >>",
    };
    for (int i = 0; i < objects.size(); ++i) {
        // The cross-reference table needs the byte offset of each object. The first follows the
        // 9-byte header, so its entry reads 0000000009.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = pdf.size();
    // Five entries: the free entry for object 0 and the four objects. Each must be exactly 20
    // bytes long, hence the space before the line break.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<00112233445566778899aabbccddeeff> "
           "<00112233445566778899aabbccddeeff>] >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    writeBytes(path, pdf);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace PdfFixtures
