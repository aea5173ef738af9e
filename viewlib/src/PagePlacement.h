// Where the page view puts its scaled page in the window for each show style, and how large the
// grey background behind it is.
#pragma once

struct PagePlacement {
    int x = 0;
    int y = 0;
    int backgroundWidth = 0;
    int backgroundHeight = 0;
    // Only the centred style sets the scroll sizes to the background extent.
    bool setsScrollSizes = false;

    static PagePlacement ForStyle(int showStyle, int clientWidth, int clientHeight, int scaledWidth,
                                  int scaledHeight);
};
