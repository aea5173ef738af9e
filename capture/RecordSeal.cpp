/*
 * Signs a record's text with a keyed hash and checks that hash when the record is read back. The
 * key is read from its file, or made there and then read, before a CRecordSeal exists, so an
 * instance has a full key. Open cuts the last line off by its fixed length, hashes the rest again
 * and returns it only on a match.
 */
#include "RecordSeal.h"

#include "FolderPath.h"

#include <base/DurableFile.h>
#include <base/FileDescriptor.h>
#include <base/RegularFile.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <cerrno>
#include <string_view>

#include <sys/random.h>
#include <unistd.h>

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::string_view kSealKey = "seal=";
// "seal=" and the hash in hex, with its line end.
constexpr std::size_t kSealLine = kSealKey.size() + 64 + 1;

// The key in `keyFile` when it is the user's alone; nothing with errno ENOENT when there is none.
std::optional<QByteArray> ReadKey(const std::string& keyFile) {
    struct stat info {};
    const orl::FileDescriptor fd(orl::RegularFile::OpenInFolder(keyFile, info));
    if (!fd || info.st_uid != ::getuid() || (info.st_mode & 077) != 0 ||
        info.st_size != static_cast<off_t>(kKeyBytes)) {
        // Unlike ENOENT, this keeps FromKeyFile from trying to make a key where an unsuitable file
        // stands.
        if (fd)
            errno = EPERM;
        return std::nullopt;
    }
    QByteArray key(kKeyBytes, '\0');
    if (::pread(fd.get(), key.data(), kKeyBytes, 0) != static_cast<ssize_t>(kKeyBytes))
        return std::nullopt;
    return key;
}

// A new random key, put in place only where no key is: a station starting beside this one may have
// made one first, which is then read.
bool MakeKey(const std::string& keyFile) {
    char key[kKeyBytes];
    if (::getrandom(key, sizeof key, 0) != static_cast<ssize_t>(sizeof key))
        return false;
    orl::DurableFile file;
    const bool made = file.Open(keyFile, 0600) && file.Write(std::string_view(key, sizeof key)) &&
                      file.PutInPlace(orl::PutMode::Create);
    return made || errno == EEXIST;
}

// Gathers the differences over the full length instead of stopping at the first, so the time taken
// does not tell how many leading characters match.
bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

std::optional<CRecordSeal> CRecordSeal::FromKeyFile(const std::string& keyFile) {
    std::optional<QByteArray> key = ReadKey(keyFile);
    // Reading the file back, not keeping the bytes just made, gives two stations starting together
    // the same key.
    if (!key && errno == ENOENT && MakeKey(keyFile))
        key = ReadKey(keyFile);
    if (!key)
        return std::nullopt;
    return CRecordSeal(std::move(*key));
}

std::optional<CRecordSeal> CRecordSeal::OfUser() {
    const CString folder = GetUserIniFolder();
    CreateFolderPath(folder);
    return FromKeyFile((folder + u"/record.key").ToUtf8());
}

std::string CRecordSeal::SealOf(const std::string& text) const {
    const QByteArray hash = QMessageAuthenticationCode::hash(
        QByteArray::fromRawData(text.data(), qsizetype(text.size())), m_key, QCryptographicHash::Sha256);
    return hash.toHex().toStdString();
}

// Text that is not empty must end with a line end, or "seal=" joins its last line and Open refuses
// the result.
std::string CRecordSeal::Seal(const std::string& text) const {
    return text + std::string(kSealKey) + SealOf(text) + "\n";
}

std::optional<std::string> CRecordSeal::Open(const std::string& sealed) const {
    if (sealed.size() < kSealLine || sealed.back() != '\n')
        return std::nullopt;
    // The seal line is 5 + 64 + 1 = 70 bytes: in 100 sealed bytes it starts at 30, and byte 29
    // must be a line end. Exactly 70 bytes carry an empty text.
    const std::size_t lineStart = sealed.size() - kSealLine;
    if ((lineStart > 0 && sealed[lineStart - 1] != '\n') ||
        sealed.compare(lineStart, kSealKey.size(), kSealKey) != 0)
        return std::nullopt;
    std::string text = sealed.substr(0, lineStart);
    const std::string_view seal(sealed.data() + lineStart + kSealKey.size(), 64);
    if (!SameBytes(seal, SealOf(text)))
        return std::nullopt;
    return text;
}
