// The thumbnail strip's fixed column of cells: one 180-pixel row per thumbnail, a 128x150 box into
// which each picture is fitted, the caption under it and the selection frame around it.
#pragma once

struct ThumbnailLayout {
    static constexpr int kMargin = 5;
    static constexpr int kCaptionHeight = 20;
    static constexpr int kCellWidth = 128;
    static constexpr int kCellHeight = 150;
    static constexpr int kRowPitch = kCellHeight + 2 * kMargin + kCaptionHeight;
    static constexpr int kCaptionLeft = 15;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Picture of width x height pixels in row `index`, fitted to the cell with its aspect ratio kept.
    static ThumbnailLayout Place(int index, int width, int height);

    int FrameRight() const { return (kCellWidth - width) / 2 + width + kMargin; }
    int CaptionTop() const { return y + height + kMargin; }

    static int RowAt(int contentY) { return contentY / kRowPitch; }
    static int ContentHeight(int count) { return kRowPitch * count; }
};
