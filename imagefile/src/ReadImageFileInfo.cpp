/*
 * Reads an image file's size, depth and resolution through a codec that lives for one call.
 */
#include <imagefile/ReadImageFileInfo.h>

#include <imagefile/CGdiPlusCodec.h>

int ReadImageFileInfo(LPCWSTR path, int& width, int& height, int& bitCount, int& xDpi, int& yDpi,
                      int& reserved) {
    CGdiPlusCodec codec;
    return codec.ReadInfo(path, width, height, bitCount, xDpi, yDpi, reserved);
}
