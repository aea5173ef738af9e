/*
 * Supplies each image's stream data when qpdf asks for it, choosing by encoding between copying
 * file bytes and compressing decoded rows. Add must have registered a stream before qpdf writes
 * it.
 */
#include "PageStreams.h"

#include "FileBytes.h"
#include "G4Encoder.h"
#include "ImagingApiImage.h"
#include "TiffFrameImage.h"

#include <qpdf/Pl_Flate.hh>

namespace orl {

void PageStreams::Add(QPDFObjGen stream, PageImage image) {
    // emplace keeps the first image registered for a stream; a second one under the same key is
    // dropped.
    m_images.emplace(stream, std::move(image));
}

void PageStreams::provideStreamData(QPDFObjGen const& stream, Pipeline* out) {
    const auto found = m_images.find(stream);
    try {
        WriteImage(found->second, *out);
    } catch (const PageError& error) {
        // Only the first failure is kept, and the throw still goes on so that qpdf stops writing.
        if (!m_failure)
            m_failure = error;
        throw;
    }
}

void PageStreams::WriteImage(const PageImage& image, Pipeline& out) {
    switch (image.encoding) {
    case PageImage::Encoding::Dct:
    case PageImage::Encoding::CcittG4:
        FileBytes::Copy(image, out, m_buffer);
        out.finish();
        return;
    case PageImage::Encoding::Decoded: {
        Pl_Flate flate("page", &out, Pl_Flate::a_deflate);
        if (image.frame == 0)
            ImagingApiImage::WriteRows(image, flate);
        else
            TiffFrameImage::WriteRows(image, flate);
        // Finishing the Flate stage also finishes `out` behind it, so `out` is not finished here a
        // second time.
        flate.finish();
        return;
    }
    case PageImage::Encoding::DecodedG4: {
        G4Encoder g4(image.file, image.width, image.height, &out);
        ImagingApiImage::WriteRows(image, g4);
        g4.finish();
        return;
    }
    }
}

} // namespace orl
