/*
 * Writes a list of page files as one PDF and reports every outcome handled here as a result. The
 * files are probed into images first, then each image's turn is found if straightening is on, then
 * text is read with those turns. Images, text and turns go to the writer together, matched by
 * index. The output is put in place only after the whole document has been written and no stop was
 * asked for.
 */
#include <document/PdfDocument.h>

#include "ImagingApiSession.h"
#include "PageError.h"
#include "PagePixels.h"
#include "PageProbe.h"
#include "PdfWriter.h"
#include "TextReader.h"

#include <base/DurableFile.h>
#include <document/PagePoseReader.h>
#include <base/Utf8Text.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace orl {

namespace {

using Status = PdfResult::Status;

// Looks at the path itself, not through it, so a symbolic link counts as existing even when its
// target is gone.
bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// An existing file gets a status of its own, so a caller can tell it from other output errors.
PdfResult outputFailure(const std::string& path, int error) {
    if (error == EEXIST)
        return PdfResult::Failure(Status::OutputExists, path, "the file exists already");
    return PdfResult::Failure(Status::OutputFailed, path, std::strerror(error));
}

// A page that cannot be looked at stays as scanned; it fails its document only when its data is
// written, as it would without straightening.
PagePose turnOf(const PageImage& image) {
    try {
        const std::optional<GreyRaster> page = PagePixels::Grey(image, PagePoseReader::kDpi);
        return page ? PagePoseReader::Read(*page) : PagePose{};
    } catch (const std::exception&) {
        // The default pose keeps the turns one per image, which their matching by index relies on.
        return {};
    }
}

PdfResult stopped(const std::string& path) {
    return PdfResult::Failure(Status::Stopped, path, "text recognition was stopped");
}

} // namespace

PdfDocument::PdfDocument(std::vector<std::string> pages, std::string title)
    : m_pages(std::move(pages)), m_title(std::move(title)) {}

PdfResult PdfDocument::Write(const std::string& path, Output mode) const {
    if (m_pages.empty())
        return PdfResult::Failure(Status::OutputFailed, path, "a document needs at least one page");
    // Checked before any page is touched, since the title ends up in a UTF-8 XMP packet.
    if (!Utf8Text::IsValid(m_title))
        return PdfResult::Failure(Status::OutputFailed, path, "the title is not valid UTF-8");
    // Asked early to spare the work on the pages; the mode is passed on when the file is put in
    // place, as another file may have appeared by then.
    if (mode == Output::Create && exists(path))
        return outputFailure(path, EEXIST);

    // Declared before the images, so it is destroyed after them and the session spans all work on
    // the pages.
    const ImagingApiSession imagingApi;
    try {
        std::vector<PageImage> images;
        for (const std::string& file : m_pages) {
            // One file may hold several images, so there can be more pages than files.
            for (PageImage& image : PageProbe::Probe(file))
                images.push_back(std::move(image));
        }
        std::vector<PagePose> turns;
        if (m_straighten)
            for (const PageImage& image : images)
                turns.push_back(turnOf(image));
        ReadText text;
        if (m_recognition.Enabled())
            text = TextReader::Read(images, turns, m_recognition);
        if (text.stopped)
            return stopped(path);

        DurableFile file;
        if (!file.Open(path))
            return outputFailure(path, errno);
        if (const int error = PdfWriter::Write(images, text.pages, turns, m_title, file))
            return outputFailure(path, error);
        // A stop may also arrive while the file is being written; returning here leaves the target
        // path as it was.
        if (m_recognition.stop.stop_requested())
            return stopped(path);
        if (!file.PutInPlace(mode == Output::Create ? PutMode::Create : PutMode::Replace))
            return outputFailure(path, errno);
        PdfResult written;
        written.missingLanguagePackages = std::move(text.missingPackages);
        written.turns = std::move(turns);
        return written;
    } catch (const PageError& error) {
        // Names the page file at fault, not the output. This handler has to come before the
        // general one, which would otherwise take the error first.
        return PdfResult::Failure(Status::BadPage, error.File(), error.what());
    } catch (const std::exception& error) {
        return PdfResult::Failure(Status::OutputFailed, path, error.what());
    }
}

} // namespace orl
