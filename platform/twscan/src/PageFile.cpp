#include "PageFile.h"

#include "PageName.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace twscan {

namespace fs = std::filesystem;

namespace {

bool numberTakenByOtherEnding(const std::string& pageName) {
    const std::optional<std::string> other = pageNameOtherEnding(pageName);
    std::error_code ignored;
    return other && fs::exists(fs::symlink_status(*other, ignored));
}

} // namespace

std::unique_ptr<PageFile> PageFile::create(const std::string& pagePath) {
    if (pagePath.empty() || pagePath.back() == '/')
        return nullptr;
    std::unique_ptr<PageFile> file(new PageFile(pagePath));
    file->m_memory = orl::FileDescriptor(::memfd_create("twscan-page", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file->m_memory || !file->m_file.Open(pagePath))
        return nullptr;
    return file;
}

bool PageFile::seal(const AnnouncedPage& announced) {
    // Refused while the helper still has the memory mapped for writing.
    constexpr int kSeals = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;
    m_sealed = !m_sealed && ::fcntl(m_memory.get(), F_ADD_SEALS, kSeals) == 0 && announced.matches(m_memory.get());
    return m_sealed;
}

bool PageFile::copyInto(orl::DurableFile& file) const {
    // The seals hold the size the check saw: the copy ends there.
    return m_sealed && file.WriteAllOf(m_memory.get());
}

std::optional<std::string> PageFile::commit(const std::string& pagePath, std::size_t nameLimit) {
    if (m_committed || !m_sealed)
        return std::nullopt;
    std::optional<std::string> placed;
    if (fs::path(pagePath).parent_path() == fs::path(m_pagePath).parent_path()) {
        if (copyInto(m_file))
            placed = putInPlace(m_file, pagePath, nameLimit);
    } else {
        // A page read ahead while the operator chose another folder goes where it was asked for.
        orl::DurableFile moved;
        if (moved.Open(pagePath) && copyInto(moved))
            placed = putInPlace(moved, pagePath, nameLimit);
    }
    m_committed = placed.has_value();
    return placed;
}

std::optional<std::string> PageFile::putInPlace(orl::DurableFile& file, const std::string& pagePath,
                                                std::size_t nameLimit) {
    // Another station on the same share, or any other program, may have taken the number meanwhile,
    // under either ending. A look before the put spares a move; the look after catches a page that
    // became the other ending's in between, and the file then moves on.
    std::optional<std::string> placed;
    for (std::optional<std::string> name = pagePath; name && name->size() < nameLimit; name = pageNameAfter(*name)) {
        if (numberTakenByOtherEnding(*name))
            continue;
        // The disk's own report of a write error, a full disk among them, comes here.
        const bool put = placed ? orl::DurableFile::PutFileInPlace(*placed, *name, orl::PutMode::Create)
                                : file.PutInPlace(*name, orl::PutMode::Create);
        if (!put) {
            if (errno == EEXIST)
                continue;
            // A failed move has removed the file already.
            return std::nullopt;
        }
        placed = name;
        if (!numberTakenByOtherEnding(*name))
            return name;
    }
    if (placed)
        ::unlink(placed->c_str());
    return std::nullopt;
}

} // namespace twscan
