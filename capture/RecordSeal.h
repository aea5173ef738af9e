// Proof that a record found in a shared folder was written by a station of this user: a keyed hash
// (HMAC-SHA256) of the record's text under a secret key of the user's. The key lives in the user's
// configuration folder (made at first use, readable by the user alone) and never in a share, so a
// colleague who can write the share can neither forge a record nor alter one; two stations of the
// same user share the key and take on each other's records.
//
// A sealed text is the text followed by one line "seal=<64 hex digits>\n".
#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <utility>

class CRecordSeal {
public:
    // The seal of the key in `keyFile`, a new key made there when nothing is; nothing when the file
    // is no key of this user's alone (a link, another owner, readable by others, the wrong size) or
    // cannot be read or made.
    static std::optional<CRecordSeal> FromKeyFile(const std::string& keyFile);
    // The seal of this user: the key "record.key" in the user's configuration folder.
    static std::optional<CRecordSeal> OfUser();

    std::string Seal(const std::string& text) const;
    // The text a sealed text carries, when its seal is this key's; else nothing.
    std::optional<std::string> Open(const std::string& sealed) const;

private:
    explicit CRecordSeal(QByteArray key) : m_key(std::move(key)) {}
    std::string SealOf(const std::string& text) const;

    QByteArray m_key;
};
