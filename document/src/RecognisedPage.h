// The text the engine read on one page: its lines in reading order, each with its words, all placed
// in the page raster's pixels (origin at the top left, y down). Only this is kept of a page until
// its document is written.
#pragma once

#include <string>
#include <vector>

namespace orl {

struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// A word as the engine read it, or a piece of one: each Chinese character of a word is a piece of
// its own, placed on its own box.
struct RecognisedWord {
    // UTF-8, without spaces.
    std::string text;
    PixelBox box;
    // The next piece belongs to the same word: no space between them.
    bool continued = false;
};

struct RecognisedLine {
    PixelBox box;
    // The baseline's slope (dy/dx): a page turned a little turns its lines with it.
    double slope = 0;
    std::vector<RecognisedWord> words;
};

struct RecognisedPage {
    // The size of the raster the boxes refer to.
    int width = 0;
    int height = 0;
    std::vector<RecognisedLine> lines;
};

} // namespace orl
