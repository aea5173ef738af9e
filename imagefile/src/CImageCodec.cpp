/*
 * Supplies the default thumbnail load, which fails with 0 and leaves the record untouched.
 */
#include <imagefile/CImageCodec.h>

CImageCodec::~CImageCodec() = default;

int CImageCodec::LoadThumbnail(CRasterPageBase&, LPCWSTR, int, int) {
    return 0;
}
