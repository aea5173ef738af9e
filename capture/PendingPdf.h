// A PDF job recorded in its working folder (hidden sub-folder ".pending", one small UTF-8 file of
// key=value lines a job) from the moment it is queued until its PDF is written, so that work cut
// short by quitting, a crash or a power cut is finished at the next start on that folder.
//
// A record is held by exactly one station at a time through a lock on the open file (flock): the one
// that wrote it, or the one that claimed it afterwards. The kernel frees the lock when its holder
// dies, so the record of a station that crashed can be claimed again. The folder may be a share that
// others write, so a record is taken on only when sealed by a station of this user (CRecordSeal), and
// only for what a job may name: page files of its working folder, and a PDF in the working folder or
// the PDF folder, under a free name (a record never replaces a file).
#pragma once

#include "PdfWorker.h"

#include <base/FileDescriptor.h>
#include <classlib/CString.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

class CPendingPdf {
public:
    static constexpr const char* kFolderName = ".pending";

    CPendingPdf() = default;
    CPendingPdf(CPendingPdf&&) noexcept = default;
    CPendingPdf& operator=(CPendingPdf&&) noexcept = default;

    // Records the job in the pending folder of `workFolder`, held by the returned record. Nothing when
    // the job names anything a record may not (a page outside the folder, a PDF outside
    // `targetFolders`, a replace) or the record cannot be written (errno set then).
    static std::optional<CPendingPdf> Record(const CPdfJob& job, const CString& workFolder,
                                             const std::vector<CString>& targetFolders);

    // Every record of `workFolder` that no station holds, now held by this one. A record that cannot
    // be read, is not sealed by this user, or names what a job may not, is renamed "<name>.bad" and its
    // name added to `setAside`.
    static std::vector<CPendingPdf> ClaimAll(const CString& workFolder, const std::vector<CString>& targetFolders,
                                             std::vector<CString>& setAside);

    // The page files (names in `workFolder`) that the records of that folder still need.
    static std::set<CString> PagesNeeded(const CString& workFolder);

    const CPdfJob& Job() const { return m_job; }
    // Records the name the PDF is about to be written under, before the writing starts.
    bool SetTarget(const CString& target);
    // The PDF is written, or failed for good: the record goes.
    void Remove();

private:
    // Writes the record of m_job durably under m_path, held by the new file's lock.
    bool Save(bool replace);

    std::string m_path;
    CString m_workFolder;
    orl::FileDescriptor m_lock;
    CPdfJob m_job;
};
