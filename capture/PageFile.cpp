/*
 * Turns page numbers into paths and file names back into numbers, and asks the disk what stands
 * under a name. JpegName derives its path from the one TiffName builds, and NumberTaken tries both
 * in the folder and in its subfolder of deleted pages. No state is kept, so an answer about the
 * disk holds only for the moment of the call.
 */
#include "PageFile.h"

#include <base/RegularFile.h>

#include <filesystem>
#include <system_error>

CString CPageFile::TiffName(const CString& folder, int number) {
    CString name;
    name.Format(u"%s/%05d.tif", folder, number);
    return name;
}

CString CPageFile::JpegName(const CString& tiffName) {
    return tiffName.Left(tiffName.GetLength() - 3) + u"jpg";
}

BOOL CPageFile::NumberTaken(const CString& folder, int number) {
    for (const CString& place : {folder, folder + u"/" + CString::FromUtf8(kDeletedFolder)}) {
        const CString tiffName = TiffName(place, number);
        if (Exists(tiffName) || Exists(JpegName(tiffName)))
            return TRUE;
    }
    return FALSE;
}

BOOL CPageFile::IsPageFileName(const CString& fileName) {
    const int length = fileName.GetLength();
    const int digits = length - 4;
    if (digits < 5)
        return FALSE;
    for (int i = 0; i < digits; ++i)
        if (fileName[i] < u'0' || fileName[i] > u'9')
            return FALSE;
    const CString ending = fileName.Right(4);
    return ending == u".tif" || ending == u".jpg";
}

int CPageFile::NumberOf(const CString& path) {
    const CString fileName = path.Mid(path.ReverseFind(u'/') + 1);
    // Nine digits at most, so that the number fits.
    if (!IsPageFileName(fileName) || fileName.GetLength() > 13)
        return 0;
    int number = 0;
    // "00012.tif" gives 12; "00000.tif" gives 0, the same answer as a name that is no page's.
    for (int i = 0; i < fileName.GetLength() - 4; ++i)
        number = number * 10 + (fileName[i] - u'0');
    return number;
}

BOOL CPageFile::Exists(const CString& path) {
    std::error_code error;
    // The link itself is looked at, so a dangling one still takes its name; a status that cannot
    // be read counts as absent.
    const auto status = std::filesystem::symlink_status(path.ToUtf8(), error);
    return std::filesystem::exists(status) ? TRUE : FALSE;
}

BOOL CPageFile::IsUsable(const CString& path) {
    return orl::RegularFile::IsPlain(path.ToUtf8()) ? TRUE : FALSE;
}
