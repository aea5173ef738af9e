// File bytes as a page file -> probe -> PDF written, passed through or decoded: the road of every
// page into a document. Built as a libFuzzer target, or as a plain program that replays the files of
// the folders it is given.
#include <document/PdfDocument.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input is a page file in memory, named through /proc; the PDF goes into a scratch folder in
// memory too when the machine has one, so that the durable writer's flushes cost nothing.
class Scratch {
public:
    Scratch() : m_fd(memfd_create("fuzz-page", 0)) {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string folder = (base / "orl-pdf-fuzz-XXXXXX").string();
        if (m_fd < 0 || !::mkdtemp(folder.data()))
            std::abort();
        m_folder = folder;
        m_page = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~Scratch() {
        ::close(m_fd);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& Hold(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(m_fd, 0) != 0 || pwrite(m_fd, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
        return m_page;
    }
    std::string Output() const { return m_folder + "/out.pdf"; }

private:
    int m_fd;
    std::string m_folder;
    std::string m_page;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    const std::string& page = scratch.Hold(data, size);
    const orl::PdfResult result = orl::PdfDocument({page}, "fuzz").Write(scratch.Output(), orl::PdfDocument::Output::Replace);
    // A failure names a file and a reason.
    if (!result.Ok() && (result.file.empty() || result.reason.empty()))
        std::abort();
    return 0;
}
