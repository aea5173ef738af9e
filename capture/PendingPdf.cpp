#include "PendingPdf.h"

#include "PageFile.h"
#include "RecordSeal.h"

#include <base/DurableFile.h>
#include <base/RegularFile.h>
#include <base/Utf8Text.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "orl-pending-pdf 2";
constexpr std::string_view kEnding = ".job";
constexpr std::string_view kSetAsideEnding = ".bad";
// Far more than the record of a scan of thousands of pages.
constexpr std::size_t kRecordLimit = 4 << 20;
// Longer names are refused by most file systems anyway.
constexpr std::size_t kNameLimit = 255;
// The blank-page test's margin in millimetres and threshold in percent.
constexpr double kMarginLimit = 1000;
constexpr double kThresholdLimit = 100;

fs::path PendingFolder(const CString& workFolder) {
    return fs::path(workFolder.ToUtf8()) / CPendingPdf::kFolderName;
}

std::string Normal(const std::string& folder) {
    std::string normal = fs::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    return Normal(a) == Normal(b) || fs::equivalent(a, b, error);
}

bool AllowedFolder(const std::string& folder, const std::vector<CString>& targetFolders) {
    if (folder.empty() || folder.front() != '/')
        return false;
    for (const CString& allowed : targetFolders)
        if (!allowed.IsEmpty() && SameFolder(folder, allowed.ToUtf8()))
            return true;
    return false;
}

// A name directly in a folder that shows as a file of its own: no folder part, not hidden, no
// control characters, well-formed UTF-8.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > kNameLimit || name.front() == '.' || !orl::Utf8Text::IsValid(name))
        return false;
    for (const char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool PdfName(std::string_view name) {
    return PlainName(name) && name.size() > 4 &&
           CString::FromUtf8(name.substr(name.size() - 4)).CompareNoCase(u".pdf") == 0;
}

// Language names of the recognition ("chi_sim+eng", "script/Latin"), which name files of its data.
bool LanguageList(std::string_view languages) {
    if (languages.size() > kNameLimit || languages.find("..") != std::string_view::npos ||
        (!languages.empty() && languages.front() == '/'))
        return false;
    for (const char c : languages)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '+' && c != '-' && c != '/')
            return false;
    return true;
}

std::string Number(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::optional<double> ParseNumber(std::string_view text, double limit) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > limit)
        return std::nullopt;
    return value;
}

std::optional<BOOL> ParseFlag(std::string_view text) {
    if (text == "0" || text == "1")
        return text == "1" ? TRUE : FALSE;
    return std::nullopt;
}

// The folder the job's PDF goes into, its name when chosen, and the stem it is filed under.
struct Place {
    std::string folder;
    std::string name;
};

Place PlaceOf(const CPdfJob& job) {
    if (!job.stem.IsEmpty()) {
        const std::string chosen = job.target.IsEmpty() ? std::string() : fs::path(job.target.ToUtf8()).filename().string();
        return {job.folder.ToUtf8(), chosen};
    }
    const fs::path target(job.target.ToUtf8());
    return {target.parent_path().string(), target.filename().string()};
}

bool PagesIn(const CPdfJob& job, const CString& workFolder) {
    for (const CString& page : job.pages) {
        const fs::path path(page.ToUtf8());
        if (!SameFolder(path.parent_path().string(), workFolder.ToUtf8()) ||
            !CPageFile::IsPageFileName(CString::FromUtf8(path.filename().string())))
            return false;
    }
    return !job.pages.empty();
}

// A replace is the operator's own, confirmed in the save dialog and done at once: it is never left in
// a record for later, nor taken from one.
bool Recordable(const CPdfJob& job, const CString& workFolder, const std::vector<CString>& targetFolders) {
    if (job.replace)
        return false;
    const Place place = PlaceOf(job);
    const bool named = job.stem.IsEmpty() ? PdfName(place.name) : PlainName(job.stem.ToUtf8());
    return PagesIn(job, workFolder) && named && AllowedFolder(place.folder, targetFolders) &&
           LanguageList(job.ocrLanguages.ToUtf8());
}

std::string Format(const CPdfJob& job) {
    const Place place = PlaceOf(job);
    std::string text(kHeader);
    text += "\nfolder=" + place.folder + "\nname=" + place.name + "\nstem=" + job.stem.ToUtf8() +
            "\nskipblank=" + (job.skipBlank ? "1" : "0") + "\nblankmargin=" + Number(job.blankMarginMm) +
            "\nblankthreshold=" + Number(job.blankThresholdPercent) + "\nocr=" + job.ocrLanguages.ToUtf8() +
            "\n";
    for (const CString& page : job.pages)
        text += "page=" + fs::path(page.ToUtf8()).filename().string() + "\n";
    return text;
}

// The job of a record's text, or nothing when any line is not what a record holds.
std::optional<CPdfJob> Parse(const std::string& text, const CString& workFolder,
                             const std::vector<CString>& targetFolders) {
    if (!orl::Utf8Text::IsValid(text))
        return std::nullopt;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader)
        return std::nullopt;
    CPdfJob job;
    Place place;
    std::set<std::string> seen;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return std::nullopt;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "page") {
            if (!CPageFile::IsPageFileName(CString::FromUtf8(value)))
                return std::nullopt;
            job.pages.push_back(workFolder + u"/" + CString::FromUtf8(value));
            continue;
        }
        if (!seen.insert(key).second)
            return std::nullopt;
        std::optional<BOOL> flag;
        std::optional<double> number;
        if (key == "folder")
            place.folder = value;
        else if (key == "name")
            place.name = value;
        else if (key == "stem")
            job.stem = CString::FromUtf8(value);
        else if (key == "ocr")
            job.ocrLanguages = CString::FromUtf8(value);
        else if (key == "skipblank" && (flag = ParseFlag(value)))
            job.skipBlank = *flag;
        else if (key == "blankmargin" && (number = ParseNumber(value, kMarginLimit)))
            job.blankMarginMm = *number;
        else if (key == "blankthreshold" && (number = ParseNumber(value, kThresholdLimit)))
            job.blankThresholdPercent = *number;
        else
            return std::nullopt;
    }
    if (seen.size() != 7 || (!place.name.empty() && !PdfName(place.name)))
        return std::nullopt;
    if (!place.name.empty())
        job.target = CString::FromUtf8(place.folder) + u"/" + CString::FromUtf8(place.name);
    if (!job.stem.IsEmpty())
        job.folder = CString::FromUtf8(place.folder);
    else if (place.name.empty())
        return std::nullopt;
    if (!Recordable(job, workFolder, targetFolders))
        return std::nullopt;
    return job;
}

// A name no record has had: the random part keeps stations on one share apart.
std::string NewRecordName() {
    std::random_device random;
    const std::uint64_t value = (std::uint64_t(random()) << 32) | random();
    char hex[17];
    const auto end = std::to_chars(hex, hex + 16, value, 16).ptr;
    return std::string(hex, end) + std::string(kEnding);
}

bool IsRecordName(const std::string& name) {
    return name.size() > kEnding.size() && name.front() != '.' && name.ends_with(kEnding);
}

std::optional<std::string> ReadAll(int fd, const struct stat& info) {
    if (static_cast<std::size_t>(info.st_size) > kRecordLimit)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return text;
}

// The record at `path` locked by this process, or nothing when another holds it, or it went (a
// holder removed or replaced it between the look and the lock).
orl::FileDescriptor LockRecord(const std::string& path, struct stat& info) {
    orl::FileDescriptor fd(orl::RegularFile::OpenInFolder(path, info));
    if (!fd)
        return fd;
    struct stat now {};
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::lstat(path.c_str(), &now) != 0 ||
        now.st_ino != info.st_ino || now.st_dev != info.st_dev)
        return orl::FileDescriptor();
    return fd;
}

void SetAside(const std::string& path, std::vector<CString>& setAside) {
    ::rename(path.c_str(), (path + std::string(kSetAsideEnding)).c_str());
    setAside.push_back(CString::FromUtf8(fs::path(path).filename().string()));
}

// The pending folder as a folder of its own: a link under its name, which a colleague could point at
// a folder of the user's, is never gone into.
bool IsOwnFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(folder, error));
}

// The working folder holds the pending folder from its first record on, also after a power cut.
bool MakePendingFolder(const fs::path& folder) {
    std::error_code error;
    if (IsOwnFolder(folder))
        return true;
    if (!fs::create_directory(folder, error) && !IsOwnFolder(folder))
        return false;
    const orl::FileDescriptor parent(::open(folder.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return parent && ::fsync(parent.get()) == 0;
}

} // namespace

std::optional<CPendingPdf> CPendingPdf::Record(const CPdfJob& job, const CString& workFolder,
                                               const std::vector<CString>& targetFolders) {
    if (!Recordable(job, workFolder, targetFolders) || !MakePendingFolder(PendingFolder(workFolder)))
        return std::nullopt;
    CPendingPdf record;
    record.m_job = job;
    record.m_workFolder = workFolder;
    for (int attempt = 0; attempt < 8; ++attempt) {
        record.m_path = (PendingFolder(workFolder) / NewRecordName()).string();
        if (record.Save(false))
            return record;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool CPendingPdf::Save(bool replace) {
    const std::optional<CRecordSeal> seal = CRecordSeal::OfUser();
    if (!seal) {
        errno = EPERM;
        return false;
    }
    orl::DurableFile file;
    if (!file.Open(m_path, 0644))
        return false;
    // The lock goes with the file: a second descriptor keeps it once the writer lets go of its own.
    orl::FileDescriptor lock(::dup(file.Descriptor()));
    if (!lock || ::flock(lock.get(), LOCK_EX) != 0 || !file.Write(seal->Seal(Format(m_job))) ||
        !file.PutInPlace(replace ? orl::PutMode::Replace : orl::PutMode::Create))
        return false;
    m_lock = std::move(lock);
    return true;
}

bool CPendingPdf::SetTarget(const CString& target) {
    if (m_path.empty())
        return false;
    m_job.target = target;
    return Save(true);
}

void CPendingPdf::Remove() {
    if (m_path.empty())
        return;
    ::unlink(m_path.c_str());
    m_lock.reset();
    m_path.clear();
}

std::vector<CPendingPdf> CPendingPdf::ClaimAll(const CString& workFolder, const std::vector<CString>& targetFolders,
                                               std::vector<CString>& setAside) {
    std::vector<CPendingPdf> claimed;
    const fs::path folder = PendingFolder(workFolder);
    if (!IsOwnFolder(folder))
        return claimed;
    orl::DurableFile::RemoveStaleTemporaries(folder.string());
    // Made at the first record met: a start on a folder without records leaves the user's
    // configuration folder alone.
    std::optional<CRecordSeal> seal;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().string();
        if (!IsRecordName(it->path().filename().string()))
            continue;
        // Without this user's key no record can be told from a forged one: they are left as they are.
        if (!seal && !(seal = CRecordSeal::OfUser()))
            return claimed;
        struct stat info {};
        orl::FileDescriptor lock = LockRecord(path, info);
        if (!lock) {
            // Not a file of its own (a link, a folder, a FIFO, a device): no station ever holds it.
            if (errno == ELOOP || errno == EISDIR || errno == ENODEV)
                SetAside(path, setAside);
            continue;
        }
        const std::optional<std::string> sealed = ReadAll(lock.get(), info);
        const std::optional<std::string> text = sealed ? seal->Open(*sealed) : std::nullopt;
        std::optional<CPdfJob> job = text ? Parse(*text, workFolder, targetFolders) : std::nullopt;
        if (!job) {
            SetAside(path, setAside);
            continue;
        }
        CPendingPdf record;
        record.m_path = path;
        record.m_workFolder = workFolder;
        record.m_lock = std::move(lock);
        record.m_job = std::move(*job);
        claimed.push_back(std::move(record));
    }
    return claimed;
}

std::set<CString> CPendingPdf::PagesNeeded(const CString& workFolder) {
    std::set<CString> pages;
    if (!IsOwnFolder(PendingFolder(workFolder)))
        return pages;
    std::error_code error;
    // Records of any station count, other users' too: what they keep is pages of this folder.
    for (fs::directory_iterator it(PendingFolder(workFolder), error), end; !error && it != end; it.increment(error)) {
        if (!IsRecordName(it->path().filename().string()))
            continue;
        struct stat info {};
        const orl::FileDescriptor fd(orl::RegularFile::OpenInFolder(it->path().string(), info));
        const std::optional<std::string> text = fd ? ReadAll(fd.get(), info) : std::nullopt;
        if (!text)
            continue;
        std::istringstream lines(*text);
        std::string line;
        while (std::getline(lines, line))
            if (line.starts_with("page="))
                pages.insert(CString::FromUtf8(line.substr(5)));
    }
    return pages;
}
