/*
 * Packs a thumbnail's rows with zlib into one file and unpacks them again. A file holds, in this
 * order, the magic, the key's length, the key, width, height, bit count and the packed rows; Store
 * writes that order and Load must read it back the same way, so a change to one needs the same
 * change in the other. The constructor settles once whether the cache works: if the folder fails
 * its check, m_folder stays empty and Load and Store return at once. Load answers a failed check
 * with null, and the caller decodes the page instead.
 */
#include "ThumbnailCache.h"

#include <base/DurableFile.h>
#include <base/SmallFile.h>

#include <QCryptographicHash>

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr char kMagic[8] = {'O', 'R', 'L', 'T', 'H', 'M', 'B', '1'};
constexpr std::size_t kKeyLimit = 8192;
constexpr std::size_t kPixelLimit = static_cast<std::size_t>(CThumbnailCache::kBox) * CThumbnailCache::kBox * 4;
// The most that Load reads: 8 + 4 + 8192 + 12 + 90000 + 1024 = 99240 bytes. The last 1024 leave
// room for the little that zlib adds to rows that do not compress.
constexpr std::size_t kFileLimit = sizeof(kMagic) + 4 + kKeyLimit + 12 + kPixelLimit + 1024;

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitCount = 0;
};

// What a thumbnail's rows take: the bitmap rows of the page record, 4-byte aligned.
std::size_t StrideOf(std::uint32_t width, std::uint32_t bitCount) {
    // Rounds the row's bits up to whole 32-bit words: 150 pixels of 24 bits are 3600 bits, (3600 +
    // 31) / 32 = 113 words, so 452 bytes for 450 bytes of pixels.
    return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
}

// Load asks this before it allocates. With both sides within kBox, the stride times the height
// stays within kPixelLimit and the casts to INT cannot overflow.
bool Plausible(const Header& header) {
    const bool depth = header.bitCount == 1 || header.bitCount == 8 || header.bitCount == 24 || header.bitCount == 32;
    return depth && header.width >= 1 && header.height >= 1 && header.width <= CThumbnailCache::kBox &&
           header.height <= CThumbnailCache::kBox;
}

std::string KeyOf(const CPageEntry& page) {
    const CFileVersion& v = page.version;
    return page.path.ToUtf8() + '\n' + std::to_string(v.device) + ':' + std::to_string(v.inode) + ':' +
           std::to_string(v.size) + ':' + std::to_string(v.modifiedNs) + ':' + std::to_string(v.changedNs);
}

// Words go out in the machine's own byte order, and Reader::Word takes them back the same way.
void PutWord(std::string& out, std::uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads the file front to back; every read is checked against what is left.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    std::optional<std::uint32_t> Word() {
        std::uint32_t value = 0;
        // A read that fails leaves m_at where it was, so m_at never passes the end and Left cannot
        // wrap below zero.
        if (Left() < sizeof value)
            return std::nullopt;
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    bool Skip(std::string_view expected) {
        if (Left() < expected.size() || m_bytes.compare(m_at, expected.size(), expected) != 0)
            return false;
        m_at += expected.size();
        return true;
    }
    std::size_t Left() const { return m_bytes.size() - m_at; }
    const char* Here() const { return m_bytes.data() + m_at; }

private:
    // Only a reference: the string must outlive the reader.
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

// The folder's own owner, no link, nobody else may write or read into it.
bool IsPrivateFolder(const std::string& folder) {
    struct stat status {};
    // lstat looks at a link itself, not at its target, so a link is refused here. The mask 0077
    // lets 0700 pass and refuses 0750.
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 0077) == 0;
}

bool MakeFolder(const std::string& folder) {
    // Makes each parent in turn: for "/a/b" first "/a", then "/a/b". The search starts at 1 to
    // pass over the root's slash. The results of mkdir are not looked at, since a folder that
    // exists fails too; the check at the end decides.
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
    return IsPrivateFolder(folder);
}

} // namespace

CThumbnailCache::CThumbnailCache(std::string folder) {
    if (!folder.empty() && folder.front() == '/' && MakeFolder(folder))
        m_folder = std::move(folder);
}

// An unset or relative XDG_CACHE_HOME falls through to HOME. If that is no absolute path either,
// the result is empty, which the constructor turns into a cache that keeps nothing.
std::string CThumbnailCache::UserFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return std::string(cache) + "/Tolvane/thumbnails";
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) + "/.cache/Tolvane/thumbnails" : std::string();
}

std::string CThumbnailCache::FileOf(const std::string& key) const {
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256);
    return m_folder + '/' + hash.toHex().toStdString() + ".thumb";
}

std::unique_ptr<CRasterPage> CThumbnailCache::Load(const CPageEntry& page) const {
    if (!Enabled())
        return nullptr;
    const std::string key = KeyOf(page);
    const std::optional<std::string> bytes = orl::SmallFile::Read(FileOf(key), kFileLimit);
    if (!bytes)
        return nullptr;
    Reader reader(*bytes);
    const std::optional<std::uint32_t> keyLength = reader.Skip({kMagic, sizeof kMagic}) ? reader.Word() : std::nullopt;
    // The file name is only a hash; the full key inside the file settles that it belongs to this
    // page and version.
    if (!keyLength || *keyLength != key.size() || !reader.Skip(key))
        return nullptr;
    const auto width = reader.Word(), height = reader.Word(), bitCount = reader.Word();
    if (!width || !height || !bitCount)
        return nullptr;
    const Header header{*width, *height, *bitCount};
    if (!Plausible(header))
        return nullptr;
    auto thumbnail = std::make_unique<CRasterPage>();
    thumbnail->m_width = static_cast<INT>(header.width);
    thumbnail->m_height = static_cast<INT>(header.height);
    thumbnail->m_bitCount = header.bitCount;
    thumbnail->m_stride = static_cast<INT>(StrideOf(header.width, header.bitCount));
    const uLongf expected = static_cast<uLongf>(thumbnail->m_stride) * header.height;
    if (!thumbnail->AllocateRows())
        return nullptr;
    // uncompress takes the room in `unpacked` and returns the bytes written there. Fewer than
    // expected would leave rows unfilled, so that counts as a miss too.
    uLongf unpacked = expected;
    if (::uncompress(thumbnail->m_bits.get(), &unpacked, reinterpret_cast<const Bytef*>(reader.Here()),
                     static_cast<uLong>(reader.Left())) != Z_OK ||
        unpacked != expected)
        return nullptr;
    thumbnail->SetPath(page.path);
    return thumbnail;
}

void CThumbnailCache::Store(const CPageEntry& page, const CRasterPage& thumbnail) const {
    const Header header{static_cast<std::uint32_t>(thumbnail.m_width), static_cast<std::uint32_t>(thumbnail.m_height),
                        thumbnail.m_bitCount};
    // A negative side becomes a huge number in the cast above and fails Plausible. The stride must
    // be the derived one because the file does not hold it: Load computes it from width and bit
    // count.
    if (!Enabled() || !thumbnail.m_bits || !Plausible(header) ||
        static_cast<std::size_t>(thumbnail.m_stride) != StrideOf(header.width, header.bitCount))
        return;
    const std::string key = KeyOf(page);
    if (key.size() > kKeyLimit)
        return;
    const uLong size = static_cast<uLong>(thumbnail.m_stride) * header.height;
    // compressBound gives the worst case, so the buffer is large enough for any rows; the resize
    // below cuts it to what was used.
    std::string packed(::compressBound(size), '\0');
    uLongf packedSize = packed.size();
    if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, thumbnail.m_bits.get(), size,
                    Z_BEST_SPEED) != Z_OK)
        return;
    packed.resize(packedSize);
    std::string file(kMagic, sizeof kMagic);
    PutWord(file, static_cast<std::uint32_t>(key.size()));
    file += key;
    PutWord(file, header.width);
    PutWord(file, header.height);
    PutWord(file, header.bitCount);
    file += packed;
    orl::DurableFile::Save(FileOf(key), file, orl::PutMode::Replace);
}
