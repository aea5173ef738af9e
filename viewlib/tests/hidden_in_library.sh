#!/bin/sh
# Fails when a shared library's dynamic symbol table names any part of the raster image code, which
# each deliverable carries as its own hidden copy. Usage: hidden_in_library.sh LIBRARY
set -eu
pattern='CRasterPage|CImageCodec|CGdiPlusCodec|CGdiImage|CGdiBitmap|CGdiPlusScope|CBitmapLock|CPixelRelease'
pattern="$pattern|AllocatePixelBits|FindEncoderClsid|ReadImageFileInfo|GreyReduction|ReduceToGrey|FillGreyLevels"
pattern="$pattern|PaletteTable|PaletteStartsLight|IsGreyPalette|PaddedStride24|CopyRows|CopyInvertedRows"
pattern="$pattern|CopyGreyLevels|CopyPaletteColours|CopyDroppingAlpha"
table=$(nm -D --defined-only "$1")
exported=$(printf '%s\n' "$table" | c++filt | grep -E "$pattern" || true)
if [ -n "$exported" ]; then
    echo "$1 exports raster image code:"
    echo "$exported"
    exit 1
fi
echo "$1: no raster image symbol exported"
