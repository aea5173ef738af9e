/* The fault backend's feeder of pictures: the PNG files of a folder, read with libpng and handed out
 * as a scanner would deliver them in the colour mode asked for. */
#pragma once

#include <stddef.h>

/* In the order of the backend's mode list. */
enum PictureMode { PICTURE_GREY, PICTURE_COLOUR, PICTURE_LINEART };

struct Picture {
    unsigned width;
    unsigned height;
    int dpi; /* 0: the file gives none */
    unsigned char* rgb; /* 8-bit red, green, blue, row after row */
};

/* The names of the PNG files in dir, sorted by byte value; *count of them. NULL (and *count 0) when
 * the folder cannot be read or holds none. */
char** picture_names(const char* dir, int* count);
void picture_names_free(char** names, int count);

/* 0 when path was read into *p; -1 when it is missing, too large or not a readable PNG. */
int picture_load(const char* path, struct Picture* p);
void picture_free(struct Picture* p);

/* Bytes of one row as the device sends it: RGB, grey or 1 bit a pixel (1 = black). */
size_t picture_row_bytes(const struct Picture* p, enum PictureMode mode);

/* Copies n bytes of the page, from byte offset on, converted to mode: grey is the luminance of the
 * colour, lineart that grey below the threshold. */
void picture_copy(const struct Picture* p, enum PictureMode mode, size_t offset, unsigned char* out, size_t n);
